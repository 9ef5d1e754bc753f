// settings: the settings and assist overlay, opened from the title and the
// stage screen.
//
//   auto overlay = settings::open([] { rebuildMyNavigation(); });
//   if (!overlay) return;              // one is open already
//   composerTransition::leaveScene({..., .onLeave = [o = weak(overlay)] { o->show(); }});
//
// Two tabs, SETTINGS (music, sound effects, graphics, screen flashes,
// inverted controls) and ASSIST (game speed, exploding platforms), each a
// row of settingsButton controls, one per row of playerData.buttonOptions.
// The controls stand kSpacing apart by their place in the whole table
// (kSpecialSpacing in the languages that show one label phrase, kSmallSpacing
// on small phones); each tab's row is centred with its top at the screen's
// centre. A touch begin on the header strip picks the tab by screen half.
//
// From the bottom: an invisible layer that swallows every touch, the black
// background (which counts the hidden taps), the close button, the header,
// its strip and the two rows. The overlay lives at the front of the stage.
//
// Closing. The close button (its first accepted press) asks "Restart
// recommended" while globals::fpsChange is set (OK quits the program, Cancel
// keeps the overlay); otherwise it wipes out downwards, and when the wipe
// covers the screen a fresh enter wipe (removed 150 ms after it reports)
// sweeps upwards while the overlay goes. The back key, once show() has given
// it to the overlay, closes at once. Either way onClose runs 10 ms after the
// overlay is gone and the overlay count is back to 0.
//
// Hidden taps: every touch that ends on the background is a left or a right
// tap, printed with its verdict against kTapSequence. One of its seven
// entries names neither half, so the sequence never completes.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/node.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "foundation/globals.h"
#include "foundation/menuButtons.h"
#include "frontEnd/settingsButton.h"
#include "playCore/gamepad.h"

namespace settings {

inline constexpr float kSpacing = 75, kSpecialSpacing = 100, kSmallSpacing = 65;
inline constexpr float kHeaderY = 70;  // below the top of the safe area
inline constexpr float kHeaderBarSize = 80, kHeaderSize = 50, kHeaderGap = 30;
inline constexpr float kHeaderStripHeight = 80;
inline constexpr float kDimTabAlpha = 0.2f;
inline constexpr double kEnterWipeLingerMs = 150;
inline constexpr double kOnCloseDelayMs = 10;
inline constexpr float kAndroidCover = 1.2f;
inline constexpr float kEdgeMargin = 4;
// What a row takes beyond its controls' centres: half a label's width at
// each end, about.
inline constexpr float kRowEndWidth = 75;  // kept clear at the screen's sides when fitting

// The languages whose first label phrase carries the whole label.
inline constexpr std::array<const char*, 9> kSpecialLanguages = {"zh", "ja", "ko", "es", "pt",
                                                                 "de", "fr", "ru", "it"};
bool isSpecialLanguage();

enum class Half { left, right, neither };
inline constexpr std::array<Half, 7> kTapSequence = {Half::right, Half::left,  Half::left,   Half::right,
                                                     Half::left,  Half::neither, Half::right};

// What an opener sees of an overlay: it plays its own wipe, then show().
class Overlay {
 public:
  virtual ~Overlay() = default;
  virtual void show() = 0;
};

// What the settings and stats overlays share of their opening, showing and
// closing.
//
// One at a time (instances counts it): a new overlay stands hidden at the
// front of the stage, init fills it in, and the back key stays cleared until
// show(). nullptr while one is open.
void placeHidden(const engine::NodePtr& overlay);
template <class T, class Init>
std::shared_ptr<T> openOverlay(int& instances, Init init) {
  if (instances >= 1) return nullptr;
  ++instances;
  auto o = std::shared_ptr<T>(new T());
  placeHidden(o);
  init(*o);
  globals::backButtonFunction = nullptr;
  return o;
}

// The two bottom layers of an overlay, screen-sized (kAndroidCover times on
// Android) at the centre: an invisible one that swallows every touch, and the
// background (unfilled), whose touches that end go to onTap with their x.
struct Cover {
  std::shared_ptr<engine::display::RectShape> blocker, background;
};
Cover addCover(const engine::GroupPtr& overlay, std::function<void(float x)> onTap);

// Shows the overlay and hands it the back key: a press clears the key and
// runs onBack.
void showWithBackKey(engine::Node& overlay, std::function<void()> onBack);

// The close button's wipes: the overlay wipes out downwards, and when the
// wipe covers the screen a fresh enter wipe (removed kEnterWipeLingerMs after
// it reports) sweeps upwards and onCovered runs.
void wipeClosed(const engine::GroupPtr& overlay, std::function<void()> onCovered);

class SettingsOverlay : public engine::Group, public Overlay {
 public:
  ~SettingsOverlay() override;
  // Visible, and the back key closes it at once.
  void show() override;
  // The close button's action (the restart question or the wipes).
  void pressClose();
  // Shows one tab: true for ASSIST.
  void selectTab(bool assist);
  bool isClosed() const { return closed_; }

  // The parts, for openers and tests.
  const std::vector<settingsButton::SettingsButtonPtr>& controls() const { return controls_; }
  const menuButtons::MenuButtonPtr& closeButton() const { return closeButton_; }
  const engine::GroupPtr& settingsRow() const { return settingsRow_; }
  const engine::GroupPtr& assistRow() const { return assistRow_; }
  const engine::display::TextPtr& settingsTab() const { return settingsTab_; }
  const engine::display::TextPtr& assistTab() const { return assistTab_; }
  const std::shared_ptr<engine::display::RectShape>& background() const { return background_; }
  const gamepad::GamepadPtr& pad() const { return pad_; }
  float spacing() const { return spacing_; }
  // The hidden taps entered so far.
  const std::vector<Half>& enteredTaps() const { return taps_; }

 private:
  friend std::shared_ptr<SettingsOverlay> open(std::function<void()> onClose);
  void build();
  void close();
  void onBackgroundTap(float x);
  void showTab(bool assist);

  std::function<void()> onClose_;
  std::vector<settingsButton::SettingsButtonPtr> controls_;
  menuButtons::MenuButtonPtr closeButton_;
  engine::GroupPtr settingsRow_, assistRow_;
  engine::display::TextPtr settingsTab_, assistTab_, bar_;
  std::shared_ptr<engine::display::RectShape> blocker_, background_, tabStrip_;
  gamepad::GamepadPtr pad_;
  std::vector<Half> taps_;
  float spacing_ = kSpacing;
  bool closing_ = false, closed_ = false;
};

using SettingsOverlayPtr = std::shared_ptr<SettingsOverlay>;

// Builds the overlay hidden at the front of the stage and answers it, or
// nullptr while one is open. Clears the back key until show().
SettingsOverlayPtr open(std::function<void()> onClose);
// Overlays open now (0 or 1).
int instances();

}  // namespace settings
