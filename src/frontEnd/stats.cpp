/*
 * Shows the lifetime statistics as two text columns, types the values out and takes the overlay
 * down once. open() has build() lay everything out; build() gathers the values into valuesText_
 * and starts the timers that call typeNext(). The close button and the back key both end in
 * teardown(), where closed_ stops the typing and turns away a second call. Background taps follow
 * a path of their own, which compares them with a fixed order and can lead, after a prompt, to
 * erasing the stores.
 */
#include "frontEnd/stats.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/stage.h"
#include "engine/platform/alert.h"
#include "engine/platform/system.h"
#include "engine/storage/files.h"
#include "engine/time/timers.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/helperFunctions.h"
#include "foundation/languages.h"
#include "foundation/logTime.h"
#include "foundation/playerData.h"
#include "frontEnd/menuSounds.h"
#include "frontEnd/statsBar.h"
#include "frontEnd/uiParts.h"

namespace stats {

namespace display = engine::display;

namespace {
// Handed to settings::openOverlay by open() and lowered again in teardown(); each overlay that was
// opened must give its count back exactly once.
int g_instances = 0;

display::Color worldInfo(float alpha = 1) { return colors::toColor(colorSchemes::get("worldInfo"), alpha); }

std::string of(int n, int total) { return std::to_string(n) + "/" + std::to_string(total); }
}  // namespace

int instances() { return g_instances; }

// Read afresh on each call, with one counts() result behind all the run figures. A missing
// "unlockedTracks" counts as 1 and a missing "playedLevels" as 0.
std::vector<std::pair<std::string, std::string>> lines() {
  const statsBar::Counts c = statsBar::counts();
  return {
      {"TOTAL TIME PLAYED", logTime::getTime()},
      {"DEATH COUNT", helperFunctions::comma_value(c.deaths)},
      {"TOTAL LEVELS PLAYED", helperFunctions::numberText(playerData.settings.number("playedLevels", 0))},
      {"RUNS COMPLETED", of(c.completed, statsBar::kRunsCounted)},
      {"RUNS ACED", of(c.aced, statsBar::kRunsCounted)},
      {"BONUS PICKUPS", of(c.pickups, statsBar::kPickupRuns)},
      {"BONUS RUNS COMPLETED", of(c.bonusCompleted, statsBar::kBonusRuns)},
      {"BONUS RUNS ACED", of(c.bonusAced, statsBar::kBonusRuns)},
      {"TRACKS UNLOCKED", helperFunctions::numberText(playerData.settings.number("unlockedTracks", 1)) + "/" +
                              std::to_string(kTracks)},
  };
}

void eraseSavedData() {
  for (const char* name : kErasedStores) {
    auto path = engine::storage::pathFor(SaveStore::fileName(name), engine::storage::Root::documents);
    std::string error;
    // Without a path nothing is removed and error stays empty, so the log line gives "no path"
    // instead. A failure does not stop the loop.
    if (path && engine::storage::removeFile(*path, &error))
      engine::log::print("File removed");
    else
      engine::log::print("File does not exist: " + (path ? error : std::string("no path")));
  }
  // Asked for after the whole list has been tried, whether or not each file was there.
  engine::platform::requestQuit();
}

StatsOverlayPtr open(std::function<void()> onClose) {
  // The lambda refers to onClose on this call's stack, so it has to run before openOverlay
  // returns.
  return settings::openOverlay<StatsOverlay>(g_instances, [&](StatsOverlay& o) {
    o.onClose_ = std::move(onClose);
    o.build();
  });
}

StatsOverlay::~StatsOverlay() = default;

void StatsOverlay::build() {
  auto self = std::static_pointer_cast<StatsOverlay>(shared_from_this());
  std::weak_ptr<StatsOverlay> weak = self;
  name = "statsOverlay";

  gamepad::resetButtonMaps();
  pad_ = gamepad::create();

  const float cx = float(globals::C.x);

  // Added before the buttons so that they lie above it and their presses do not count as
  // background taps.
  const settings::Cover cover = settings::addCover(self, [weak](float x) {
    if (auto o = weak.lock()) o->onBackgroundTap(x);
  });
  blocker_ = cover.blocker;
  background_ = cover.background;
  background_->setFillColor(colors::toColor(colorSchemes::get("bg01")));

  const float inset = float(gameVars.buttonMargin + gameVars.buttonGap);
  // Buttons are placed by their centres, so half their size is added to the inset to leave the
  // full gap at the edge.
  const float buttonY = float(globals::SA.TL.y) + inset + menuButtons::kSize / 2;
  closeButton_ = menuButtons::create({.sprite = "buttonClose", .backButton = true, .fnc = [weak] {
                                        if (auto o = weak.lock()) o->pressClose();
                                      }});
  insert(closeButton_);
  closeButton_->setPosition(float(globals::SA.TL.x) + inset + menuButtons::kSize / 2, buttonY);

  // Centred on the middle of its 80 px line: the face's box is taller than
  // its capitals, so a top-anchored box would push them into the lines.
  title_ = uiParts::text(self, languages::get("STATS"), "boldNumber", kTitleSize, cx,
                         float(globals::TL.y) + kTitleTop + kTitleSize / 2);
  title_->setFillColor(worldInfo());

  // Sharing a picture of the overlay: the sharing unit installs shareStats;
  // without it the button is there, dimmed, and does nothing.
  std::weak_ptr<StatsOverlay> weakSelf = self;
  shareButton_ = menuButtons::create({.sprite = "buttonShare", .fnc = [weakSelf] {
                                        auto o = weakSelf.lock();
                                        // Looked up at the press and copied, so the function that
                                        // was tested is the one that is called.
                                        auto f = shareStats;
                                        if (o && f) f(o);
                                      }});
  // Decided once, while building: shareStats has to be installed before open() for the button to
  // be live.
  if (!shareStats) {
    shareButton_->disabled = true;
    shareButton_->setAlpha(kShareDisabledAlpha);
  }
  insert(shareButton_);
  shareButton_->setPosition(float(globals::SA.TR.x) - inset - menuButtons::kSize / 2, buttonY);

  // Each entry is a button followed by four targets. Two of them name the button itself and two
  // the other one, so the selection moves between just these two.
  std::vector<gamepad::NavigationEntry> map = {
      {closeButton_, closeButton_, shareButton_, closeButton_, shareButton_},
      {shareButton_, shareButton_, closeButton_, shareButton_, closeButton_},
  };
  if (globals::Platform.hasController) pad_->setNavigation(std::move(map), 1);

  std::string labelsText;
  float longest = 0;
  const display::Font face(uiParts::fontFace("boldNumber"));
  for (const auto& [label, value] : lines()) {
    const std::string shown = languages::get(label);
    // Measured label by label after translation, because the column has a fixed width of 300 that
    // does not tell how far its longest line reaches.
    longest = std::max(longest, display::measureText(shown, face, kLineSize).width);
    labelsText += shown + "\n\n";
    // Both columns get the same two breaks per entry, which keeps a value level with its label as
    // long as neither wraps.
    valuesText_ += value + "\n\n";
  }
  // x is where the anchored edge goes: ax 1 ends the labels 10 px left of the centre, ax 0 starts
  // the values 10 px right of it.
  auto column = [&](const std::string& s, display::TextAlign align, float x, float ax) {
    display::TextOptions t;
    t.text = s;
    t.font = display::Font(uiParts::fontFace("boldNumber"));
    t.fontSize = kLineSize;
    t.align = align;
    t.width = kColumnWidth;
    auto text = display::newText(self, t);
    text->setAnchor(ax, 0);
    text->setPosition(x, float(globals::TL.y) + kColumnsTop);
    return text;
  };
  labels_ = column(labelsText, display::TextAlign::right, cx - kColumnGap, 1);
  labels_->setFillColor(worldInfo());
  labels_->setAlpha(kLabelAlpha);
  values_ = column("", display::TextAlign::left, cx + kColumnGap, 0);
  values_->setFillColor(worldInfo());
  // The game's face sets its lines wider apart than the sizes were chosen
  // for: both columns shrink alike until the nine lines and the longest
  // label fit on the screen.
  const float room = float(globals::B) - kColumnBottomMargin - (float(globals::TL.y) + kColumnsTop);
  const float side = cx - kColumnGap - float(globals::SA.TL.x) - kColumnSideMargin;
  float fit = 1;
  // values_ is still empty here, so the labels' height stands for both columns. With a room of 200
  // and a height of 250 the scale is 0.8, and a width ratio of 0.9 would then leave it at 0.8.
  if (labels_->height() > room) fit = std::min(fit, room / labels_->height());
  if (longest > side) fit = std::min(fit, side / longest);
  labels_->setScale(fit, fit);
  values_->setScale(fit, fit);

  const float low = float(globals::B) - kFigureLift;
  const float positions[3][2] = {{float(globals::SA.TL.x) + 45, low},
                                 {float(globals::SA.TR.x) - 85, low},
                                 {float(globals::SA.TR.x) - 45, low}};
  for (const auto& p : positions) {
    auto f = endTumbit::create(true);
    insert(f);
    f->setPosition(p[0], p[1]);
    // Kept because teardown() has to destroy each figure itself.
    figures_.push_back(f);
  }

  // One tick for each char, breaks included: "3/55" with its two breaks takes 6 ticks, or 240 ms.
  const int chars = int(valuesText_.size());
  engine::timers::performWithDelay(self, kTypingDelayMs, [weak, chars] {
    auto o = weak.lock();
    // The overlay may have been closed during the first delay, and then the typing must not start.
    if (!o || o->closed_) return;
    engine::timers::performWithDelay(o, kTypingStepMs, [weak] {
      if (auto s = weak.lock()) s->typeNext();
    }, chars);
  });
}

void StatsOverlay::typeNext() {
  if (closed_ || typed_ >= valuesText_.size()) return;
  // Raised first, so typed_ is the length to show and the new character sits at typed_ - 1.
  ++typed_;
  values_->setText(std::string_view(valuesText_).substr(0, typed_));
  if (valuesText_[typed_ - 1] != '\n') menuSounds::play("typing");
}

void StatsOverlay::show() {
  std::weak_ptr<StatsOverlay> weak = std::static_pointer_cast<StatsOverlay>(shared_from_this());
  settings::showWithBackKey(*this, [weak] {
    if (auto o = weak.lock()) o->teardown();
  });
}

void StatsOverlay::pressClose() {
  // closeUsed_ covers the time while the wipes run, closed_ the time after the teardown; a press
  // in either is ignored.
  if (closeUsed_ || closed_) return;
  closeUsed_ = true;
  std::weak_ptr<StatsOverlay> weak = std::static_pointer_cast<StatsOverlay>(shared_from_this());
  settings::wipeClosed(std::static_pointer_cast<engine::Group>(shared_from_this()), [weak] {
    if (auto o = weak.lock()) o->teardown();
  });
}

void StatsOverlay::teardown() {
  if (closed_) return;
  closed_ = true;
  // This timer has no owner object, unlike the typing timers, and holds its own copy of the
  // callback, so it does not depend on the overlay still existing.
  if (auto cb = onClose_) engine::timers::performWithDelay(kOnCloseDelayMs, [cb] { cb(); });
  onClose_ = nullptr;
  if (pad_) pad_->destroy();
  pad_.reset();
  for (auto& f : figures_) f->destroy();
  figures_.clear();
  // The lambdas that call teardown() hold a locked shared pointer, so the object outlasts its
  // removal from the stage.
  removeSelf();
  --g_instances;
}

void StatsOverlay::onBackgroundTap(float x) {
  const bool right = x >= float(globals::C.x);
  taps_.push_back(right);
  // The size is tested first because std::equal would read past the end of kEraseSequence on a
  // ninth tap.
  const bool matches = taps_.size() <= kEraseSequence.size() &&
                       std::equal(taps_.begin(), taps_.end(), kEraseSequence.begin());
  if (!matches) {
    // The breaking tap is dropped as well: three taps on the right fail at the third and leave
    // nothing collected, so all eight are needed again.
    taps_.clear();
    return;
  }
  if (taps_.size() < kEraseSequence.size()) return;
  // The taps stay collected: the next background tap clears them.
  engine::platform::showAlert("Erase player data?", "This will clear all saved data and close the game",
                              {"Cancel", "OK"}, [](const engine::platform::AlertAnswer& a) {
                                // Answers are numbered from 1 in the order of the button list, so
                                // 2 is "OK"; other answers change nothing.
                                if (a.index == 2) eraseSavedData();
                              });
}

}  // namespace stats
