// share: a run's result as a picture and a line of text, handed with the
// game's web link to the platform's share sink (engine/platform/share.h; on
// Linux it writes both into <documents>/shared/<name>/).
//
// Who calls it: the end-of-run overlay's share button (showDialog with the
// run time as formatTime gives it and whether the run was aced); the
// statistics overlay's, through stats::shareStats (results::install): its
// picture and "My #tumbit stats".
//
//   showDialog       builds the result image (shareGraphic), saves it,
//                    removes it, and opens the sheet with the run-result
//                    text
//   saveShareImage   "<epoch seconds>.png" in the documents directory: the
//                    group over the screen's area at the screen's pixel
//                    size (every share, the death-moment preview's too, so
//                    a picture is the screen as the player saw it), with a
//                    transparent background; two shares in one second write
//                    the same file
//   openShareSheet   the file, the game's web address (the setting
//                    globals::game.webAddress) and the message to the sink;
//                    onComplete where the sink reports
//
// One picture per share: where the sink keeps the share in a folder of its
// own (the desktop), the picture in the documents directory is removed
// once the sink has its copy, and a short line at the bottom of the screen
// says where the share went ("SAVED IN ~/.local/share/tumbit/shared/...",
// kNoteName, gone after 3.5 s). A phone's share sheet speaks for itself.
//
// A save or sheet failure leaves the screen as it was, with a log line.
// The share texts are not translated.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/node.h"
#include "engine/display/image.h"
#include "engine/display/text.h"

namespace share {

inline constexpr const char* kStatsMessage = "My #tumbit stats";
// The line that says where a share went.
inline constexpr const char* kNoteName = "shareSavedNote";

// The run-result text: with a time the normal or the hardcore one, without
// one the "I keep dying" one.
std::string resultText(int stage, int run, bool hardcore, bool aced, const std::optional<std::string>& timeText);

// The file name the next save would use now.
std::string shareFileName();
// Saves the group as shareFileName() in the documents directory; the file
// name, or nothing (logged) when it could not be written.
std::optional<std::string> saveShareImage(const engine::NodePtr& group);
// False (logged) when the sink refused it at once.
bool openShareSheet(const std::string& fileName, const std::string& message, std::function<void()> onComplete = {});
// The line for a share kept in `folder` ("SAVED IN ~/..."), and showing it
// at the front of the stage.
std::string whereItWentText(const std::filesystem::path& folder);
void showWhereItWent(const std::filesystem::path& folder);

void showDialog(const std::optional<std::string>& timeText, bool aced);

}  // namespace share

namespace shareGraphic {

inline constexpr const char* kWinArt = "shareGraphics/shareWin01.png";
inline constexpr const char* kDieArt = "shareGraphics/shareDie01.png";
inline constexpr float kArtWidth = 568, kArtHeight = 320;

struct Params {
  int stage = 1, run = 1;
  bool aced = false;
  std::optional<std::string> score;  // absent: a death picture
};

// The result image, back to front: black over the screen, the headline
// ("BOOM!", a death picture "DEAD!!"), the run line, the result line (a
// death picture: the run's deaths and " attempts"), the par badge when
// aced with a score, the stats bar at 0.5. Behind the texts the share art,
// "shareGraphics/shareWin01.png" or (a death picture) "shareDie01.png", at
// 568 by 320 in the middle of the screen.
class ShareGraphic : public engine::Group {
 public:
  void destroy() {}
  engine::display::TextPtr headline, runLine, resultLine;
  engine::GroupPtr badge;  // only when aced with a score
  engine::display::ImagePtr art;
};
using ShareGraphicPtr = std::shared_ptr<ShareGraphic>;
ShareGraphicPtr create(const Params& params, const engine::GroupPtr& parent = nullptr);

}  // namespace shareGraphic
