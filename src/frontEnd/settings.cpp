#include "frontEnd/settings.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/stage.h"
#include "engine/platform/alert.h"
#include "engine/platform/system.h"
#include "engine/time/timers.h"
#include "foundation/composerTransition.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/languages.h"
#include "foundation/playerData.h"
#include "frontEnd/menuSounds.h"
#include "frontEnd/uiParts.h"

namespace settings {

namespace display = engine::display;

namespace {
int g_instances = 0;

const char* nameOf(Half h) {
  switch (h) {
    case Half::left: return "left";
    case Half::right: return "right";
    default: return "neither";
  }
}
}  // namespace

int instances() { return g_instances; }

bool isSpecialLanguage() {
  const std::string& code = languages::getLanguage();
  for (const char* c : kSpecialLanguages)
    if (code == c) return true;
  return false;
}

SettingsOverlayPtr open(std::function<void()> onClose) {
  return openOverlay<SettingsOverlay>(g_instances, [&](SettingsOverlay& o) {
    o.onClose_ = std::move(onClose);
    o.build();
  });
}

void placeHidden(const engine::NodePtr& overlay) {
  engine::stage()->insert(overlay);
  overlay->setVisible(false);
}

Cover addCover(const engine::GroupPtr& overlay, std::function<void(float x)> onTap) {
  const float W = float(globals::W), H = float(globals::H);
  const float cx = float(globals::C.x), cy = float(globals::C.y);
  const float cover = globals::Platform.android ? kAndroidCover : 1.0f;
  Cover c;
  c.blocker = display::newRect(overlay, cx, cy, W * cover, H * cover);
  c.blocker->setVisible(false);
  c.blocker->setHitTestable(true);
  c.blocker->addTouchListener([](engine::TouchEvent&) { return true; });
  c.background = display::newRect(overlay, cx, cy, W * cover, H * cover);
  c.background->addTouchListener([onTap = std::move(onTap)](engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::ended) onTap(e.x);
    return true;
  });
  return c;
}

void showWithBackKey(engine::Node& overlay, std::function<void()> onBack) {
  overlay.setVisible(true);
  globals::backButtonFunction = [onBack = std::move(onBack)] {
    globals::backButtonFunction = nullptr;
    onBack();
  };
}

void wipeClosed(const engine::GroupPtr& overlay, std::function<void()> onCovered) {
  composerTransition::leaveScene(
      {.group = overlay,
       .direction = composerTransition::kFromTop,
       .noTumbit = true,
       .onLeave = [onCovered = std::move(onCovered)] {
         auto wipe = display::newGroup(engine::stage());
         engine::NodeWeak w = wipe;
         composerTransition::enterScene({.group = wipe,
                                         .direction = composerTransition::kFromBottom,
                                         .noTumbit = true,
                                         .onLeave = [w] {
                                           engine::timers::performWithDelay(kEnterWipeLingerMs, [w] {
                                             if (auto g = w.lock()) g->removeSelf();
                                           });
                                         }});
         onCovered();
       }});
}

SettingsOverlay::~SettingsOverlay() = default;

void SettingsOverlay::build() {
  auto self = std::static_pointer_cast<SettingsOverlay>(shared_from_this());
  std::weak_ptr<SettingsOverlay> weak = self;
  name = "settingsOverlay";

  gamepad::resetButtonMaps();
  pad_ = gamepad::create();

  const float W = float(globals::W);
  const float cx = float(globals::C.x), cy = float(globals::C.y);

  const Cover cover = addCover(self, [weak](float x) {
    if (auto o = weak.lock()) o->onBackgroundTap(x);
  });
  blocker_ = cover.blocker;
  background_ = cover.background;
  background_->setFillColor(0, 0, 0);

  const float inset = float(gameVars.buttonMargin + gameVars.buttonGap);
  closeButton_ = menuButtons::create({.sprite = "buttonClose", .backButton = true, .fnc = [weak] {
                                        if (auto o = weak.lock()) o->pressClose();
                                      }});
  insert(closeButton_);
  closeButton_->setPosition(float(globals::SA.TL.x) + inset + menuButtons::kSize / 2,
                            float(globals::SA.TL.y) + inset + menuButtons::kSize / 2);

  // The header's three texts are the same in every language.
  const float headerY = float(globals::SA.TL.y) + kHeaderY;
  bar_ = uiParts::text(self, "|", "bold", kHeaderBarSize, cx, headerY);
  settingsTab_ = uiParts::text(self, "SETTINGS", "bold", kHeaderSize, cx - kHeaderGap, headerY, 1, 0.5f);
  assistTab_ = uiParts::text(self, "ASSIST", "bold", kHeaderSize, cx + kHeaderGap, headerY, 0, 0.5f);
  // The game's face is wider than the one these sizes were chosen for: on a
  // narrow screen both tab names shrink alike to fit their half.
  const float half = cx - float(globals::SA.TL.x) - kHeaderGap - kEdgeMargin;
  const float widest = std::max(settingsTab_->width(), assistTab_->width());
  if (widest > half) {
    const float fit = half / widest;
    settingsTab_->setScale(fit, fit);
    assistTab_->setScale(fit, fit);
  }
  tabStrip_ = display::newRect(self, cx, headerY, W, kHeaderStripHeight);
  tabStrip_->setVisible(false);
  tabStrip_->setHitTestable(true);
  tabStrip_->addTouchListener([weak](engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::began)
      if (auto o = weak.lock()) o->selectTab(e.x >= float(globals::C.x));
    return true;
  });

  settingsRow_ = display::newGroup(self);
  assistRow_ = display::newGroup(self);
  const bool special = isSpecialLanguage();
  spacing_ = globals::Platform.lessThaniP5 ? kSmallSpacing : special ? kSpecialSpacing : kSpacing;
  // Each control stands at spacing x its place in the whole table; each
  // row is then centred on the screen by its own first and last control,
  // its top edge (the touch areas' top) on the centre line.
  struct Span {
    int first = -1, last = -1;
  } spans[2];
  int index = 0;
  for (SettingsOption row : playerData.buttonOptions) {
    row.isSpecialLanguage = special;
    auto control = settingsButton::create(row);
    (row.assist ? assistRow_ : settingsRow_)->insert(control);
    Span& span = spans[row.assist ? 1 : 0];
    if (span.first < 0) span.first = index;
    span.last = index;
    control->setPosition(spacing_ * float(index), settingsButton::kTouchSize / 2);
    controls_.push_back(control);
    ++index;
  }
  // A row wider than the screen (five controls at 75 on a phone) shrinks
  // to fit, both rows alike; the spacing inside stays as it is.
  const float across = float(globals::SA.W) - 2 * kEdgeMargin;
  float wide = 0;
  for (const Span& span : spans)
    if (span.first >= 0) wide = std::max(wide, spacing_ * float(span.last - span.first) + kRowEndWidth);
  const float rowFit = wide > across ? across / wide : 1;
  int which = 0;
  for (auto& row : {settingsRow_, assistRow_}) {
    const Span& span = spans[which++];
    const float middle = span.first >= 0 ? spacing_ * float(span.first + span.last) / 2 : 0;
    for (auto& child : row->children()) child->setX(child->x() - middle);
    row->setPosition(cx, cy);
    row->setScale(rowFit, rowFit);
  }
  showTab(false);

  // Controller: along the controls with wrap-around, up to the close
  // button, and from it back to the first control.
  std::vector<gamepad::NavigationEntry> map;
  const size_t n = controls_.size();
  for (size_t i = 0; i < n; ++i)
    map.push_back({.button = controls_[i],
                   .up = closeButton_,
                   .right = controls_[(i + 1) % n],
                   .down = nullptr,
                   .left = controls_[(i + n - 1) % n]});
  if (n > 0) map.push_back({closeButton_, controls_[0], controls_[0], controls_[0], controls_[0]});
  if (globals::Platform.hasController) pad_->setNavigation(std::move(map), 1);
}

void SettingsOverlay::show() {
  std::weak_ptr<SettingsOverlay> weak = std::static_pointer_cast<SettingsOverlay>(shared_from_this());
  showWithBackKey(*this, [weak] {
    if (auto o = weak.lock()) o->close();
  });
}

void SettingsOverlay::showTab(bool assist) {
  settingsRow_->setVisible(!assist);
  assistRow_->setVisible(assist);
  settingsTab_->setAlpha(assist ? kDimTabAlpha : 1);
  assistTab_->setAlpha(assist ? 1 : kDimTabAlpha);
}

void SettingsOverlay::selectTab(bool assist) {
  showTab(assist);
  // Even when that tab was showing already.
  menuSounds::play(assist ? "clickDown" : "clickUp");
}

void SettingsOverlay::pressClose() {
  if (closing_ || closed_) return;
  std::weak_ptr<SettingsOverlay> weak = std::static_pointer_cast<SettingsOverlay>(shared_from_this());
  if (globals::fpsChange) {
    engine::platform::showAlert("Restart recommended", "Press OK to close Tumbit", {"Cancel", "OK"},
                                [](const engine::platform::AlertAnswer& a) {
                                  if (a.index == 2) engine::platform::requestQuit();
                                });
    return;
  }
  closing_ = true;
  wipeClosed(std::static_pointer_cast<engine::Group>(shared_from_this()), [weak] {
    if (auto o = weak.lock()) o->close();
  });
}

void SettingsOverlay::close() {
  if (closed_) return;
  closed_ = true;
  if (pad_) pad_->destroy();
  pad_.reset();
  if (auto cb = onClose_) engine::timers::performWithDelay(kOnCloseDelayMs, [cb] { cb(); });
  onClose_ = nullptr;
  removeSelf();
  --g_instances;
}

void SettingsOverlay::onBackgroundTap(float x) {
  const Half side = x < float(globals::C.x) ? Half::left : Half::right;
  taps_.push_back(side);
  bool right = taps_.size() <= kTapSequence.size();
  for (size_t i = 0; right && i < taps_.size(); ++i) right = taps_[i] == kTapSequence[i];
  engine::log::print(std::string("Settings tap: ") + nameOf(side) + (right ? " - right" : " - wrong"));
  if (!right) {
    taps_.clear();
    return;
  }
  if (taps_.size() == kTapSequence.size()) {
    taps_.clear();
    playerData.settings.set("cheatTracks", true);
    playerData.settings.save();
    menuSounds::play("gameBoySwitchOn");
    globals::gameSettings.allTracksUnlocked = true;
  }
}

}  // namespace settings
