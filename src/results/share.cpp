/*
 * Turns a result into a picture and a message and hands both to the platform's share sheet.
 * showDialog runs the whole path: it builds the graphic on the stage, saves it into the documents
 * directory, removes it, and opens the sheet with the file's name and the result text. The sheet's
 * answer comes through a callback, which shows a short note on screen if the share was kept in a
 * folder. A missing time stands for a run that was not completed, and it switches the text, the
 * art and the result line together.
 */
#include "results/share.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/display/display_object.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/snapshot.h"
#include "engine/platform/share.h"
#include "engine/storage/files.h"
#include "engine/time/tweens.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/helperFunctions.h"
#include "foundation/playerData.h"
#include "frontEnd/runProgress.h"
#include "frontEnd/statsBar.h"
#include "frontEnd/uiParts.h"

namespace share {

namespace {
// Held weakly: the stage keeps the note alive, and this only finds it again so that a new note can
// replace it.
std::weak_ptr<engine::Group> g_note;
constexpr float kNoteSize = 14, kNoteAboveBottom = 12, kNoteMargin = 10, kNotePad = 8, kNoteBandAlpha = 0.75f;
constexpr double kNoteShownMs = 3000, kNoteFadeMs = 500;
}  // namespace

std::string resultText(int stage, int run, bool hardcore, bool aced, const std::optional<std::string>& timeText) {
  const std::string w = std::to_string(stage), r = std::to_string(run);
  if (!timeText) return "I keep dying trying to complete stage " + w + ", run " + r + " #tumbit";
  const std::string what = aced ? "ACED" : "completed";
  if (hardcore) return "I just " + what + " stage " + w + " - HARDCORE in " + *timeText + " #tumbit";
  return "I just " + what + " stage " + w + " - run " + r + " in " + *timeText + " #tumbit";
}

std::string whereItWentText(const std::filesystem::path& folder) {
  std::string shown = folder.string();
  // The home folder reads as "~", so the line stays short.
  if (const char* home = std::getenv("HOME"); home && *home) {
    // The slash keeps a folder that merely begins with the same letters from matching: with the
    // home /home/a, the path /home/ab/x stays as it is.
    const std::string h = std::string(home) + "/";
    if (shown.rfind(h, 0) == 0) shown = "~/" + shown.substr(h.size());
  }
  return "SAVED IN " + shown;
}

void showWhereItWent(const std::filesystem::path& folder) {
  namespace display = engine::display;
  if (auto old = g_note.lock()) old->removeSelf();
  auto note = display::newGroup(engine::stage());
  note->name = kNoteName;
  g_note = note;
  const float cx = float(globals::C.x), bottom = float(globals::SA.BL.y) - kNoteAboveBottom;
  auto line = uiParts::text(note, whereItWentText(folder), "bold", kNoteSize, cx, bottom, 0.5f, 1);
  line->setFillColor(1, 1, 1, 1);
  // A long path is made to fit the screen's width.
  const float room = float(globals::SA.W) - 2 * kNoteMargin;
  // Both axes get the same factor, so the letters keep their proportions: a line of 920 in a room
  // of 460 is halved. Shorter lines are never enlarged.
  if (line->width() > room) line->setScale(room / line->width(), room / line->width());
  // The band is sized from the line as shown, after scaling.
  const float w = line->width() * line->xScale() + 2 * kNotePad, h = line->height() * line->yScale() + kNotePad;
  auto band = display::newRect(note, cx, bottom - h / 2 + kNotePad / 2, w, h);
  band->setFillColor(0, 0, 0, kNoteBandAlpha);
  // The band could only be made once the line was measured, so it was inserted later and would
  // cover the text.
  line->toFront();
  std::weak_ptr<engine::Group> weak = note;
  // The note goes 3500 ms after it appears: 3000 shown, 500 fading. The weak pointer lets a note
  // that was replaced earlier be freed.
  engine::tweens::to(note, {{engine::Prop::alpha, 0.01f}}, {.time = kNoteFadeMs, .delay = kNoteShownMs, .onComplete = [weak] {
                                                             if (auto n = weak.lock()) n->removeSelf();
                                                           }});
}

std::string shareFileName() { return std::to_string(engine::clock::epochSeconds()) + ".png"; }

// Returns the bare file name, not the path, since openShareSheet joins it to the documents
// directory again. A null group counts as a failed save.
std::optional<std::string> saveShareImage(const engine::NodePtr& group) {
  const std::string name = shareFileName();
  const std::string path = engine::storage::documentsDirectory() + "/" + name;
  // The group over the screen's area at the screen's pixel size: what lies
  // beyond the screen is cut, so the picture is the screen as the player
  // saw it, never padded out to the group's bounds; transparent wherever
  // the group draws nothing.
  if (!group || !engine::display::saveNodeOnScreen(group, path)) {
    engine::log::printf("share: the picture \"%s\" could not be saved", name.c_str());
    return std::nullopt;
  }
  return name;
}

bool openShareSheet(const std::string& fileName, const std::string& message, std::function<void()> onComplete) {
  engine::platform::ShareRequest request;
  const auto image = std::filesystem::path(engine::storage::documentsDirectory()) / fileName;
  request.image = image;
  request.message = message;
  request.link = globals::game.webAddress;
  // The callback captures copies, so it may run after this function has returned. The returned
  // flag tells only whether the sheet was taken on, not whether the player shared.
  const bool taken = engine::platform::share(request, [onComplete, image](const engine::platform::ShareResult& r) {
    if (!r.completed) engine::log::printf("share: not shared (%s)", r.error.c_str());
    if (r.completed && !r.folder.empty()) {
      // A sink that keeps the share in a folder of its own (the desktop's)
      // has its copy of the picture: ours would be a second one.
      std::error_code ec;
      // The error_code form doesn't throw, so a picture that can't be deleted doesn't stop the
      // note or onComplete.
      std::filesystem::remove(image, ec);
      showWhereItWent(r.folder);
    }
    // Runs after a share that was not completed as well.
    if (auto f = onComplete) f();
  });
  if (!taken) engine::log::print("share: the share sheet could not be opened");
  return taken;
}

void showDialog(const std::optional<std::string>& timeText, bool aced) {
  const int stage = gameVars.activeWorld.value_or(1), run = gameVars.activeRun.value_or(1);
  auto image = shareGraphic::create({.stage = stage, .run = run, .aced = aced, .score = timeText},
                                    engine::stage());
  auto file = saveShareImage(image);
  // The graphic is needed only for the save, so it leaves the stage whether or not that worked.
  image->removeSelf();
  if (!file) return;
  openShareSheet(*file, resultText(stage, run, gameVars.hardcoreMode, aced, timeText));
}

}  // namespace share

namespace shareGraphic {

namespace {
constexpr float kRightInset = 50, kHeadlineTop = 55, kRunTop = 125, kResultTop = 155;
constexpr float kHeadlineSize = 100, kLineSize = 25;
constexpr float kBadgeLeft = 25, kBadgeDown = 7;
}  // namespace

ShareGraphicPtr create(const Params& p, const engine::GroupPtr& parent) {
  namespace display = engine::display;
  auto g = std::make_shared<ShareGraphic>();
  g->name = "shareGraphic";
  if (parent) parent->insert(g);
  const float left = float(globals::TL.x), top = float(globals::TL.y);
  const float w = float(globals::W), h = float(globals::H);
  // Black behind the art too where the art is wider than a portrait screen,
  // so the saved picture has no see-through bands.
  auto black = display::newRect(g, float(globals::C.x), float(globals::C.y), std::max(w, float(kArtWidth)),
                                std::max(h, float(kArtHeight)));
  black->setFillColor(0, 0, 0, 1);
  g->art = display::newImageRect(g, p.score ? kWinArt : kDieArt, kArtWidth, kArtHeight);
  g->art->setPosition(float(globals::C.x), float(globals::C.y));
  // The text lines are anchored at their top right corner on this edge and grow to the left.
  const float right = left + w - kRightInset;
  const engine::display::Color white{1, 1, 1, 1};
  g->headline = uiParts::text(g, p.score ? "BOOM!" : "DEAD!!", "bold", kHeadlineSize, right, top + kHeadlineTop, 1, 0);
  g->headline->setFillColor(white);
  const std::string runLine = gameVars.hardcoreMode
                                  ? "STAGE " + std::to_string(p.stage) + " HARDCORE"
                                  : "STAGE " + std::to_string(p.stage) + " - RUN " + std::to_string(p.run);
  // The two lines sit under the headline's box: at 100 the bold face stands
  // taller than the 70 px between the headline's top and the run line.
  const float lineDrop = std::max(0.0f, kHeadlineTop + g->headline->height() - kRunTop);
  // Both lines drop by the same amount and stay 30 apart. A headline 90 high ends at 145, 20 past
  // the run line's 125, so the lines move to 145 and 175; one up to 70 high moves nothing.
  const float runTop = top + kRunTop + lineDrop, resultTop = top + kResultTop + lineDrop;
  g->runLine = uiParts::text(g, runLine, "bold", kLineSize, right, runTop, 1, 0);
  g->runLine->setFillColor(white);
  // Without a score this wording is replaced by the run's stored death count, even if aced is set.
  std::string result = p.aced ? "ACED!" : "COMPLETED!";
  if (!p.score)
    result = helperFunctions::comma_value(playerData.deaths.number(runProgress::runKey(p.stage, p.run), 0)) +
             " attempts";
  g->resultLine = uiParts::text(g, result, "bold", kLineSize, right, resultTop, 1, 0);
  g->resultLine->setFillColor(white);
  if (p.aced && p.score) {
    g->badge = display::newGroup(g);
    g->badge->setPosition(right - g->resultLine->width() - kBadgeLeft, resultTop + kBadgeDown);
    auto bg = uiParts::uiSprite(g->badge, "summaryProgressBoxBg");
    bg->setFillColor(white);
    auto marker = uiParts::uiSprite(g->badge, "summaryProgressLevelMarkerPar");
    marker->setFillColor(0, 0, 0, 1);
  }
  // Inserted last, so the strip lies over the art and the text.
  auto bar = statsBar::create();
  g->insert(bar);
  bar->setAlpha(statsBar::kStripAlpha);
  return g;
}

}  // namespace shareGraphic
