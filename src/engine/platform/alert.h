// Modal alerts: a title, a message and one to three buttons; the answer
// names the button by its place in the list, 1 first.
//
// One alert is up at a time; alerts shown meanwhile wait in a queue and come
// up in the order they were shown, each after the previous one is answered.
// The answer is never given inside showAlert(): at the earliest on the next
// frame.
//
// Drawn: a dimmed full-screen layer that swallows every touch, with a box
// holding the texts and buttons, in the overlay layer above every scene
// (platform::overlayLayer()). It is operated by
//   touch / mouse      the button under the release of a press that began on it
//   left, up / right, down (keys or d-pad)   move the highlight
//   enter, space, keypad enter, buttonA      press the highlighted button
//   escape, back, buttonB                    cancel
// While an alert is up it takes every key and pad button (the game behind
// it sees none; F11 still toggles full screen). Real keys are taken from
// SDL's events ahead of every key listener; keys injected as key events
// (input::injectKey) reach the alert after the key listeners added before
// it came up. The first button starts highlighted.
//
// Cancelling answers {cancelled = true, index = 0}: no button at all. The
// back key is often pressed to get rid of a dialog, and the game's alerts
// put "Cancel" first ("Cancel" / "OK") as often as last, so answering any
// particular button on back could confirm the very thing the player
// backed away from. A caller treats index 0 as "none of the buttons".
//
// Tests set a responder: every alert that comes up is then answered by it,
// on the frame after it came up, and nothing is drawn.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine::platform {

struct AlertRequest {
  std::string title;
  std::string message;
  std::vector<std::string> buttons;
};

struct AlertAnswer {
  int index = 0;          // 1-based button; 0 when cancelled
  bool cancelled = false;
};

using AlertCallback = std::function<void(const AlertAnswer&)>;
using AlertId = long;

inline constexpr int kMaxAlertButtons = 3;

// No buttons gives one "OK"; more than three keeps the first three (logged).
AlertId showAlert(std::string title, std::string message, std::vector<std::string> buttons,
                  AlertCallback done = {});
// Takes the alert down (or out of the queue) and answers it as cancelled.
// false for an id that is neither up nor waiting.
bool cancelAlert(AlertId id);

bool isAlertShowing();
// The alert that is up, if any.
std::optional<AlertRequest> currentAlert();
AlertId currentAlertId();
// Alerts waiting behind the one that is up.
int queuedAlerts();

// Answers with the 1-based button to press, or 0 to cancel (anything out of
// range cancels too). An empty function goes back to drawing.
using AlertResponder = std::function<int(const AlertRequest&)>;
void setAlertResponder(AlertResponder responder);

// ---- what the drawn alert does, callable directly ------------------------
// 1-based highlighted button of the alert that is up (0 when none is).
int highlightedAlertButton();
// Presses button `index1` of the alert that is up; false when none is up or
// the index is out of range.
bool pressAlertButton(int index1);
// The alert's key handling (see above); true when the key was taken.
bool handleAlertKey(const std::string& keyName, bool down);

}  // namespace engine::platform
