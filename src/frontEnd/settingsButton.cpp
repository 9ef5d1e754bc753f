/*
 * Gives one row of settings a control that keeps no copy of its setting: drawing, stepping and the
 * download question all read the stored value back through value(). create() builds the parts and
 * the touch listener, and a finished press then runs step(), which stores and saves the next value
 * before it is applied to globals::gameSettings and drawn. The callbacks capture the control
 * weakly and do nothing to it once it is gone.
 */
#include "frontEnd/settingsButton.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/input/touch.h"
#include "engine/time/timers.h"
#include "foundation/colorSchemes.h"
#include "foundation/globals.h"
#include "foundation/languages.h"
#include "foundation/sounds.h"
#include "frontEnd/menuSounds.h"
#include "frontEnd/musicDownload.h"
#include "frontEnd/uiParts.h"

namespace settingsButton {

namespace display = engine::display;

int nextValue(const SettingsOption& option, int value) {
  if (option.kind == "toggle") return value == 1 ? 0 : 1;
  if (option.kind != "levels") return value;  // "triple" is only shown
  int v = option.invertedLevels ? value - 1 : value + 1;
  if (v > 3) v = 0;
  // Inverted rows run 3, 2, 1 and back to 3: from 1 the step gives 0, which turns into 3 here, so
  // a tap on such a row does not land on 0.
  if (option.invertedLevels && v <= 0) v = 3;
  // For an ordinary graphics row, 3 steps to 4, wraps to 0 above and becomes 1 here.
  if (option.varToChange == "graphicLevel" && v == 0) v = 1;
  return v;
}

SettingsButtonPtr create(const SettingsOption& option) {
  auto b = std::shared_ptr<SettingsButton>(new SettingsButton());
  b->option_ = option;
  // Must wait until a shared_ptr owns the object and option_ is filled: build() calls
  // shared_from_this() and reads the kind and key from the row.
  b->build();
  return b;
}

int SettingsButton::value() const {
  double v = playerData.settings.number(option_.varToChange, 0);
  // Settings are stored as doubles, so 1.6 reads as 2; NaN and infinity have no int value and
  // count as 0.
  return std::isfinite(v) ? int(std::lround(v)) : 0;
}

void SettingsButton::build() {
  auto self = std::static_pointer_cast<SettingsButton>(shared_from_this());
  name = "settingsButton_" + option_.varToChange;

  touchArea_ = display::newRect(self, 0, 0, kTouchSize, kTouchSize);
  touchArea_->setVisible(false);
  // Takes touches without being drawn, reaching 10 px beyond the box on each side.
  touchArea_->setHitTestable(true);

  // The box and marks get a group of their own so that a press moves them alone, while the touch
  // area and the labels stay in place.
  face_ = display::newGroup(self);
  box_ = display::newRect(face_, 0, 0, kBoxSize, kBoxSize);
  if (option_.noBack)
    box_->setFillColor(0, 0, 0, 0);
  else
    box_->setFillColor(colors::toColor(colorSchemes::get("bg01")));
  box_->setStrokeColor(1, 1, 1);
  box_->setStrokeWidth(kOutline);

  if (option_.kind == "levels") {
    const float pitch = kBarWidth + kBarGap;
    for (int i = 0; i < 3; ++i) {
      // Centres fall at -8.9, 0 and 8.9, so the outer bars end 12.35 px from the middle, inside
      // the box's half width of 15.
      auto bar = display::newRect(face_, (i - 1) * pitch, 0, kBarWidth, kBarHeight);
      bar->setFillColor(1, 1, 1);
      bars_.push_back(bar);
    }
  } else {
    mark_ = display::newRect(face_, 0, 0, kMarkSize, kMarkSize);
    mark_->setFillColor(1, 1, 1);
    if (option_.kind == "triple") mark_->setAlpha(kTripleAlpha);
  }

  if (!option_.noText) {
    labels_.push_back(uiParts::text(self, languages::get(option_.title1), "bold", kLabelSize, 0, kLabel1Y));
    if (!option_.isSpecialLanguage)
      labels_.push_back(uiParts::text(self, languages::get(option_.title2), "bold", kLabelSize, 0, kLabel2Y));
  }

  std::weak_ptr<SettingsButton> weak = self;
  touchArea_->addTouchListener([weak](engine::TouchEvent& e) {
    auto b = weak.lock();
    return b ? b->onTouch(e) : true;
  });
  redraw();
}

void SettingsButton::redraw() {
  const int v = value();
  if (option_.kind == "toggle" && mark_) mark_->setVisible(v == 1);
  // Bar i stands for level i + 1: at value 2 the first two are bright and the third is dim.
  // Toggles have no bars, so the loop does nothing for them.
  for (size_t i = 0; i < bars_.size(); ++i) bars_[i]->setAlpha(int(i) + 1 <= v ? 1.0f : kDimBarAlpha);
}

bool SettingsButton::onTouch(engine::TouchEvent& e) {
  switch (e.phase) {
    case engine::TouchPhase::began:
      engine::input::setFocus(touchArea_, e.id);
      // A second begin while pressed must not sink the face again, because the end raises it only
      // once.
      if (!pressed_) face_->setY(face_->y() + kSink);
      pressed_ = true;
      menuSounds::play("clickDown");
      return true;
    case engine::TouchPhase::ended:
    case engine::TouchPhase::cancelled: {
      engine::input::setFocus(nullptr, e.id);
      if (!pressed_) return true;
      pressed_ = false;
      face_->setY(face_->y() - kSink);
      // A cancelled touch raises the face but leaves the setting alone.
      if (e.phase != engine::TouchPhase::ended) return true;
      step();
      // The download row asks only when the toggle has just gone on.
      if (option_.hqMusic && option_.kind == "toggle" && value() == 1) askForDownload();
      return true;
    }
    default:
      return true;
  }
}

// A refused or failed download comes through here too, so switching back is saved, applied and
// heard like a tap. The download question stays in onTouch(), so that step cannot raise it again.
void SettingsButton::step() {
  const int v = nextValue(option_, value());
  playerData.settings.set(option_.varToChange, v);
  playerData.settings.save();
  applyValue(v);
  redraw();
  menuSounds::play("clickUp");
}

void SettingsButton::applyValue(int v) {
  auto& gs = globals::gameSettings;
  const std::string& key = option_.varToChange;
  if (key == "bgMusic") {
    // Off clears only the flag; musicLevel keeps the last level that was not 0. The effects branch
    // below does the same with audioLevel.
    if (v == 0) {
      gs.musicOn = false;
    } else {
      gs.musicLevel = v;
      gs.musicOn = true;
      sounds::startMenuMusic();
    }
    sounds::updateSettings("bgMusic");
  } else if (key == "sfx") {
    if (v == 0) {
      gs.audioOn = false;
    } else {
      gs.audioLevel = v;
      gs.audioOn = true;
    }
    sounds::updateSettings("sfx");
  } else if (key == "screenFlashes") {
    gs.screenFlashes = v != 0;
  } else if (key == "graphicLevel") {
    gs.graphicLevel = v;
    playerData.settings.set("graphicLevel", v);
    playerData.settings.save();
    // The frame rate is chosen at launch: a level on the other side of 30/60
    // takes effect only after a restart.
    globals::fpsChange = (globals::fps == 60 && v == 1) || (globals::fps == 30 && v != 1);
  }
}

void SettingsButton::askForDownload() {
  std::weak_ptr<SettingsButton> weak = std::static_pointer_cast<SettingsButton>(shared_from_this());
  // Switches the toggle back off. Only while it is on: a failed download
  // reports "failed" and then, once its prompt is answered, "closed", and
  // the second must not switch the toggle on again.
  auto backOff = [weak] {
    if (auto b = weak.lock(); b && b->value() == 1) b->step();
  };
  // The first callback handles a refusal, the second starts the download, whose closed and failed
  // endings share the same way back.
  musicDownload::alert(backOff, [weak, backOff] {
    musicDownload::create({.completed =
                               [weak] {
                                 if (auto b = weak.lock()) b->blinkLabels();
                               },
                           .closed = backOff,
                           .failed = backOff});
  });
}

void SettingsButton::blinkLabels() {
  std::weak_ptr<SettingsButton> weak = std::static_pointer_cast<SettingsButton>(shared_from_this());
  // An even number of flips leaves the labels as they were: 14 flips at 60 ms take about 0.84 s.
  engine::timers::performWithDelay(
      shared_from_this(), kBlinkMs,
      [weak] {
        auto b = weak.lock();
        if (!b) return;
        for (auto& l : b->labels_) l->setVisible(!l->isVisible());
      },
      kBlinks);
}

void SettingsButton::navigationSelect() {
  box_->setStrokeWidth(kSelectedOutline);
  for (auto& l : labels_) l->setAlpha(1);
}

void SettingsButton::navigationDeselect() {
  box_->setStrokeWidth(kOutline);
  for (auto& l : labels_) l->setAlpha(kDeselectedLabelAlpha);
}

// Sent as touches so that a pad press passes through onTouch() and gets its pressed_ guard and
// download question, which a direct step() would skip.
void SettingsButton::keyDown() { menuButtons::padTouch(touchArea_, engine::TouchPhase::began); }
void SettingsButton::keyUp() { menuButtons::padTouch(touchArea_, engine::TouchPhase::ended); }

}  // namespace settingsButton
