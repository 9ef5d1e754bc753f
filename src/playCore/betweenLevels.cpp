/*
 * Two independent parts share this code: signs shown between levels, and a progress strip at the
 * top edge. Each sign is a group of its own in g_layer; a chain of tweens or a timer runs it and
 * finally removes it, so callers keep no handle. The strip lives in g_menu and on the stage, and
 * is moved by one show or hide tween at a time. Everything that runs later holds its sign or menu
 * weakly and does nothing once it is gone.
 */
#include "playCore/betweenLevels.h"

#include <string>

#include "engine/core/random.h"
#include "engine/core/stage.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/languages.h"
#include "foundation/sounds.h"
#include "foundation/spriteManager.h"
#include "playCore/gui.h"

namespace betweenLevels {
namespace display = engine::display;
namespace tweens = engine::tweens;
using engine::Prop;

namespace {
engine::GroupPtr g_layer;

display::TextPtr countText(const engine::GroupPtr& sign, const std::string& text, float x, float size, float ax) {
  auto t = display::newText(sign, text, x, float(globals::C.y), display::Font(languages::font.boldNumber), size);
  t->setAnchor(ax, 0.5f);
  t->setFillColor(colorSchemes::color("transitionTumbit"));
  if (globals::gameSettings.hideUI) t->setVisible(false);
  return t;
}
}  // namespace

void init() {
  auto stage = engine::stage();
  // A layer left on a stage that has since been replaced (a restart of the
  // engine) is not brought back: a fresh stage gets a fresh layer.
  if (!g_layer || g_layer->parent() != stage) {
    g_layer = engine::Group::create();
    g_layer->name = "betweenLevels";
  }
  // Inserting again moves the layer to the front.
  stage->insert(g_layer);
}

// Null until init() has run for the first time.
engine::GroupPtr group() { return g_layer; }

void showLevelNumber(bool next) {
  init();
  auto sign = display::newGroup(g_layer);
  sign->name = "levelCount";
  int total = int(gameVars.levelOrder.size());
  // runCount 3 shows 3, or 4 with next; hardcore mode takes one off, giving 2 and 3.
  int n = gameVars.runCount + (next ? 1 : 0) - (gameVars.hardcoreMode ? 1 : 0);
  const float cx = float(globals::C.x);
  countText(sign, "|", cx + 10, 150, 0.5f);
  countText(sign, std::to_string(n), cx - 28, 110, 1);
  countText(sign, std::to_string(total), cx + 30, 110, 0);

  const double delay = next ? kNextDelayMs : 0;
  const double hold = next ? kHoldNextMs : kHoldMs;
  std::weak_ptr<engine::Group> weak = sign;
  // Runs when the slide-in ends, so the hold is simply the delay of this second tween. With next
  // the sign lasts 500 + 200 + 300 + 200 = 1200 ms in all, otherwise 200 + 250 + 200 = 650 ms.
  auto slideOut = [weak, hold] {
    auto s = weak.lock();
    if (!s) return;
    tweens::to(s, {{Prop::x, float(-kSlideDistance)}, {Prop::alpha, 0.01f}},
               {.time = kSlideMs, .delay = hold, .easing = tweens::Ease::inSine, .onComplete = [weak] {
                  if (auto s2 = weak.lock()) s2->removeSelf();
                }});
  };
  // Start position and alpha are set before the tween, which runs from the current values: the
  // sign enters from 200 right and leaves to 200 left.
  sign->setPosition(float(kSlideDistance), 0);
  sign->setAlpha(0.01f);
  tweens::to(sign, {{Prop::x, 0}, {Prop::alpha, 1}},
             {.time = kSlideMs, .delay = delay, .easing = tweens::Ease::outSine, .onComplete = slideOut});
}

void showLevelEndIcon(bool par) {
  init();
  auto sign = display::newGroup(g_layer);
  sign->name = "levelEndIcon";
  sign->setPosition(63, 80);
  auto& sheet = spriteManager.gameUiSpritesheet;
  gui::newFrameSprite(sign, sheet, "endLevelMarkerBg", par ? "mapParBg" : "bg01");
  gui::newFrameSprite(sign, sheet, par ? "endLevelCompletePar" : "endLevelComplete", "gameUi");
  if (!par) {
    // Without par the icon stays hidden for its whole life; the timer then only removes it.
    sign->setVisible(false);
  } else {
    sounds::play("levelParred0" + std::to_string(engine::random::intRange(1, 3)));
  }
  std::weak_ptr<engine::Group> weak = sign;
  engine::timers::Options o;
  o.iterations = kIconSteps;
  o.owner = sign;
  // 19 steps of 60 ms make 1140 ms. With par the first ten flip the visibility, an even number, so
  // the icon is shown again at 600 ms and stays until the last step removes it.
  engine::timers::performWithDelay(
      kIconStepMs,
      engine::timers::TimerFn([weak, par](const engine::timers::TimerEvent& e) {
        auto s = weak.lock();
        if (!s) return;
        if (e.count == kIconSteps)
          s->removeSelf();
        else if (par && e.count <= kIconToggles)
          s->setVisible(!s->isVisible());
      }),
      o);
}

}  // namespace betweenLevels

namespace topMenu {
namespace display = engine::display;
namespace tweens = engine::tweens;
using engine::Prop;

namespace {
// A strong handle: the menu lives on even if the caller of create() drops its own.
TopMenuPtr g_menu;
constexpr double kRowY = 15;
constexpr double kArrowBlinkMs = 100;
constexpr int kArrowBlinks = 14;  // even: the arrows end shown
}  // namespace

// Levels count from 1 and boxes are 22 apart, so level 1 gives 14.5 and level 3 gives 10 + 44 +
// 4.5 = 58.5.
double TopMenu::markX(int level) { return 10 + 22 * (level - 1) + 4.5; }

TopMenuPtr create() {
  // destroy() also clears g_menu, so the old strip is gone before the new one is stored.
  if (g_menu) g_menu->destroy();
  auto m = std::make_shared<TopMenu>();
  g_menu = m;
  m->group = display::newGroup(engine::stage());
  m->group->name = "topMenu";
  auto back = display::newRect(m->group, float(globals::C.x), 0, float(globals::W), float(kHeight));
  back->setAnchor(0.5f, 0);
  back->setFillColor(0, 0, 0);
  auto& sheet = spriteManager.gameUiSpritesheet;
  const int n = int(gameVars.levelOrder.size());
  for (int i = 1; i <= n; ++i) {
    auto box = gui::newFrameSprite(m->group, sheet, i == n ? "progressBoxEnd" : "progressBox");
    box->setAnchor(0, 0.5f);
    box->setPosition(float(10 + 22 * (i - 1)), float(kRowY));
    auto tick = gui::newFrameSprite(m->group, sheet, "progressLevelMarker");
    tick->setPosition(float(TopMenu::markX(i)), float(kRowY));
    tick->setVisible(false);
    m->boxes.push_back(box);
    m->ticks.push_back(tick);
  }
  m->arrows = gui::newFrameSprite(m->group, sheet, "progressArrows");
  m->arrows->setPosition(float(TopMenu::markX(1)), float(kRowY));
  m->arrows->setVisible(false);
  m->death = gui::newFrameSprite(m->group, sheet, "progressX");
  m->death->setPosition(float(TopMenu::markX(1) - 1.5), float(kRowY));
  m->death->setVisible(false);
  // Placed just above the screen, so that show() has a way to slide. show() calls
  // weak_from_this(), which needs the menu to be owned by a shared_ptr already, as it is here.
  m->group->setY(float(-kHeight));
  m->show();
  return m;
}

TopMenuPtr menu() { return g_menu; }

// The second argument is ignored.
void TopMenu::setPositionMarker(int level, bool) {
  if (!arrows) return;
  arrows->setX(float(markX(level)));
  arrows->setVisible(true);
  gui::blink(arrows, kArrowBlinkMs, kArrowBlinks);
}

void TopMenu::levelComplete(int level, bool par) {
  // Levels outside 1 to the number of boxes are ignored; level 1 is ticks[0].
  if (level < 1 || level > int(ticks.size())) return;
  auto& t = ticks[size_t(level - 1)];
  t->setVisible(true);
  if (par) t->setFillColor(colorSchemes::color("bgLayer01"));
}

void TopMenu::setDeathPoint(int level) {
  if (!death) return;
  // The same 1.5 shift to the left as in create().
  death->setX(float(markX(level) - 1.5));
  death->setVisible(true);
}

// Both tweens are cancelled first, since a running hide would fight over the same y. The new one
// starts from the current y, so a strip caught halfway turns round without a jump.
void TopMenu::show() {
  if (!group) return;
  tweens::cancel(hideAnimation);
  hideAnimation = 0;
  tweens::cancel(showAnimation);
  std::weak_ptr<TopMenu> weak = weak_from_this();
  showAnimation = tweens::to(group, {{Prop::y, 0}}, {.time = kSlideMs, .easing = tweens::Ease::outQuad,
                                                     .onComplete = [weak] {
                                                       if (auto m = weak.lock()) m->showAnimation = 0;
                                                     }});
}

// The group stays in the stage out of sight, so a later show() can bring it back.
void TopMenu::hide() {
  if (!group) return;
  tweens::cancel(showAnimation);
  showAnimation = 0;
  tweens::cancel(hideAnimation);
  std::weak_ptr<TopMenu> weak = weak_from_this();
  hideAnimation = tweens::to(group, {{Prop::y, float(-kHeight)}}, {.time = kSlideMs, .easing = tweens::Ease::inQuad,
                                                                   .onComplete = [weak] {
                                                                     if (auto m = weak.lock()) m->hideAnimation = 0;
                                                                   }});
}

// Tweens stop before their group goes. With group null, later calls of show() and hide() return at
// once.
void TopMenu::destroy() {
  tweens::cancel(showAnimation);
  tweens::cancel(hideAnimation);
  showAnimation = hideAnimation = 0;
  if (group) group->removeSelf();
  group.reset();
  // The menu may be ours to forget; keep it alive until this call is over.
  TopMenuPtr keep = g_menu.get() == this ? g_menu : nullptr;
  // Only the current menu is forgotten: an older one destroyed late leaves its successor in place.
  // Without keep, this reset could delete the object while its own method is running.
  if (keep) g_menu.reset();
}

}  // namespace topMenu
