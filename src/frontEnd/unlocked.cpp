/*
 * Puts a black, touch-blocking banner on the stage and schedules its whole life in show(). One
 * timer blinks the contents, another starts the leave wipe, and that wipe's callback removes the
 * banner and begins the enter wipe. The callbacks hold weak pointers and test them when they run,
 * so the banner may go earlier by other means. Each wipe has its own group outside the banner and
 * so does not vanish with it.
 */
#include "frontEnd/unlocked.h"

#include "engine/display/shapes.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/composerTransition.h"
#include "foundation/globals.h"
#include "foundation/helperFunctions.h"
#include "foundation/languages.h"
#include "foundation/spriteManager.h"
#include "frontEnd/uiParts.h"

namespace unlocked {

namespace display = engine::display;

namespace {

constexpr float kAndroidCover = 1.2f;

display::SpritePtr note(const engine::GroupPtr& parent, const char* frame, float x, float y) {
  display::SpriteSequence seq;
  seq.name = "note";
  seq.frameNames = {frame};
  auto s = uiParts::sheetSprite(parent, spriteManager.objectSpritesheet, {seq});
  s->setPosition(x, y);
  return s;
}

// An enter wipe on a group of its own at the front, removed 150 ms after the
// wipe reports.
void enterWipe() {
  auto g = display::newGroup(nullptr);
  g->name = "unlockedEnterWipe";
  // The callbacks hold the group weakly, so they do not keep it alive themselves.
  std::weak_ptr<engine::Group> weak = g;
  composerTransition::enterScene({.group = g, .direction = composerTransition::kFromLeft, .onLeave = [weak] {
                                    auto group = weak.lock();
                                    if (!group) return;
                                    engine::timers::performWithDelay(group, kWipeGroupMs, [weak] {
                                      if (auto gg = weak.lock()) gg->removeSelf();
                                    });
                                  }});
}

// Both tests are needed: show() hands out a shared pointer, so a caller may still hold a banner
// that has already left the stage.
bool stillShown(const std::weak_ptr<Banner>& banner) {
  auto b = banner.lock();
  return b && !b->isRemoved();
}

}  // namespace

std::pair<const char*, const char*> lines(Kind kind) {
  switch (kind) {
    case Kind::world:
      return {"NEW STAGE", "UNLOCKED"};
    case Kind::tutorial:
      return {"TUTORIAL", "COMPLETE"};
    case Kind::bonus:
      return {"BONUS RUN", "UNLOCKED"};
    case Kind::hardcore:
      return {"HARDCORE MODE", "UNLOCKED"};
    case Kind::track:
      break;
  }
  // The track kind breaks out of the switch to here, so a value outside the enum also gets a valid
  // pair.
  return {"NEW TRACK", "UNLOCKED"};
}

BannerPtr show(const Options& options) {
  auto b = std::make_shared<Banner>();
  b->name = "unlocked";
  engine::stage()->insert(b);

  const float cx = static_cast<float>(globals::C.x), cy = static_cast<float>(globals::C.y);
  float cover = globals::Platform.android ? kAndroidCover : 1;
  auto blocker = display::newRect(b, cx, cy, static_cast<float>(globals::W) * cover,
                                  static_cast<float>(globals::H) * cover);
  blocker->setFillColor(0, 0, 0);
  blocker->setHitTestable(true);
  blocker->addTouchListener(helperFunctions::noTouch);
  // Taps have a listener of their own; returning true ends them here as the touch listener does
  // for touches.
  blocker->addTapListener([](engine::TapEvent&) { return true; });

  b->texts_ = display::newGroup(b);
  b->texts_->setPosition(cx, cy);
  auto [first, second] = lines(options.kind);
  // The group sits at the screen centre, so the lines lie at -37.5 and +37.5 around it.
  b->line1_ = uiParts::text(b->texts_, languages::get(first), "bold", kTextSize, 0, -kLineGap / 2);
  b->line2_ = uiParts::text(b->texts_, languages::get(second), "bold", kTextSize, 0, kLineGap / 2);

  if (options.kind == Kind::track) {
    b->noteLeft_ = note(b, "noteLarge02", cx - 180, cy - 20);
    b->noteRight_ = note(b, "noteLarge01", cx + 180, cy + 80);
    // The left note goes from 20 above the centre to 120 above, the right one from 80 below to 40
    // above. The tweens are longer than the banner's stay, so the notes are still rising when it
    // leaves.
    engine::tweens::to(b->noteLeft_, {{engine::Prop::y, cy - 20 - kNoteLeftRise}}, {.time = kNotesMs});
    engine::tweens::to(b->noteRight_, {{engine::Prop::y, cy + 80 - kNoteRightRise}}, {.time = kNotesMs});
  }
  if (options.enter) enterWipe();

  // The blink outlives the banner (80 x 60 ms): it asks first.
  std::weak_ptr<Banner> weak = b;
  // This timer has no owner, unlike the leave timer below, so removing the banner does not stop it
  // and the check inside is what ends its effect.
  engine::timers::performWithDelay(kBlinkStartMs, [weak](const engine::timers::TimerEvent&) {
    if (!stillShown(weak)) return;
    auto banner = weak.lock();
    // The notes are null for every kind but track, hence the test in the loop.
    for (engine::NodePtr n : {engine::NodePtr(banner->texts_), engine::NodePtr(banner->noteLeft_),
                              engine::NodePtr(banner->noteRight_)})
      if (n) n->setVisible(!n->isVisible());
  }, {.iterations = kBlinks});

  engine::timers::performWithDelay(b, kLeaveMs, [weak] {
    if (!stillShown(weak)) return;
    auto wipe = display::newGroup(nullptr);
    wipe->name = "unlockedLeaveWipe";
    std::weak_ptr<engine::Group> weakWipe = wipe;
    composerTransition::leaveScene({.group = wipe, .direction = composerTransition::kFromRight,
                                    .onLeave = [weak, weakWipe] {
                                      if (auto w = weakWipe.lock()) w->removeSelf();
                                      // The banner goes before the enter wipe starts, so the wipe
                                      // uncovers the screen below and not the banner. The enter
                                      // wipe runs even if the banner is already gone, since the
                                      // leave wipe has covered the screen by then.
                                      if (auto banner = weak.lock()) banner->removeSelf();
                                      enterWipe();
                                    }});
  });
  return b;
}

}  // namespace unlocked
