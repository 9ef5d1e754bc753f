/*
 * Registers small scenes that each try out one thing: a boss that blinks around the screen, an
 * enlarged captive figure, a sheet of animation frames and a data stream between two random
 * points. The create handlers put what they build into the scene's view. Objects that also need
 * their own destroy call stay in file-level pointers until the matching destroy handler runs. The
 * two boss scenes and their pointers exist only in builds with the boss macro.
 */
#include <memory>

#include "devTools/scratch.h"
#include "engine/app/scenes.h"
#include "engine/core/random.h"
#include "engine/display/display_object.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "foundation/colorSchemes.h"
#include "foundation/globals.h"
#include "foundation/helperFunctions.h"
#include "foundation/languages.h"
#include "playCore/levelBackground.h"
#ifdef TUMBIT_DEVTOOLS_WITH_BOSS
#include "boss/boss.h"
#include "boss/bossTumbits.h"
#endif

namespace scratchScenes {
namespace {

namespace display = engine::display;
namespace scenes = engine::scenes;

// ---- "bossTest" ----------------------------------------------------------

inline constexpr double kBossTickMs = 400;
// Longest wait between a tick and its jump. It stays below kBossTickMs, so a jump is due before
// the next tick can ask for another.
inline constexpr int kBossJumpDelayMax = 200;
inline constexpr double kTargetDistance = 150;
// Walked in order and then from the start again: after 299 comes 90. The wrap uses std::size, so
// entries can be added or removed here alone.
inline constexpr double kTargetAngles[] = {90, -90, 45, 180, 32, 194, 299};

#ifdef TUMBIT_DEVTOOLS_WITH_BOSS
boss::BossPtr g_boss;

// The boss is steered through a hidden circle: a repeating tick sometimes schedules a jump, and
// the jump moves the circle and then makes the boss blink.
void bossTest(scenes::SceneEvent& e) {
  colorSchemes::setScheme("redBlack01");
  auto grey = display::newRect(e.view, float(globals::C.x), float(globals::C.y), float(globals::W), float(globals::H));
  grey->setFillColor(0.5f, 0.5f, 0.5f);
  auto target = display::newCircle(e.view, float(globals::C.x), float(globals::C.y), 10);
  target->name = "bossTarget";
  target->setVisible(false);
  g_boss = boss::create(1);
  e.view->insert(g_boss);
  g_boss->setPosition(float(globals::C.x), float(globals::C.y));
  g_boss->setTarget(std::static_pointer_cast<engine::Node>(target));
  g_boss->instantActivate();
  // The timer callbacks hold weak pointers, so a pending jump cannot keep the boss or the circle
  // alive once the scene has let them go.
  std::weak_ptr<boss::Boss> weakBoss = g_boss;
  std::weak_ptr<display::CircleShape> weakTarget = target;
  // Shared on purpose: each callback copies its captures, and a plain index would be copied along
  // instead of advancing from jump to jump.
  auto next = std::make_shared<size_t>(0);
  engine::timers::performWithDelay(
      e.view, kBossTickMs,
      [weakBoss, weakTarget, next] {
        if (engine::random::intRange(1, 2) != 1) return;
        // This inner timer is not given the view, unlike the outer one, so it may fire after the
        // scene is gone. The checks inside have to cover that.
        engine::timers::performWithDelay(double(engine::random::intRange(1, kBossJumpDelayMax)),
                                         [weakBoss, weakTarget, next] {
                                           auto b = weakBoss.lock();
                                           auto t = weakTarget.lock();
                                           // Checked before the index moves on, so a jump that is
                                           // dropped does not use up an angle.
                                           if (!b || !t || !b->alive) return;
                                           const double angle = kTargetAngles[*next];
                                           *next = (*next + 1) % std::size(kTargetAngles);
                                           // The offset is added to the screen centre, not to the
                                           // circle's last place, so repeated jumps do not drift
                                           // away.
                                           const Point p = helperFunctions::getPower(angle, kTargetDistance);
                                           t->setPosition(float(globals::C.x + p.x), float(globals::C.y + p.y));
                                           b->blink();
                                         });
      },
      0);
}

// The view's reference may outlive this handler, so the boss is told to destroy itself before the
// pointer is dropped.
void bossTestEnd(scenes::SceneEvent&) {
  if (g_boss) g_boss->destroy();
  g_boss.reset();
}

// ---- "trailerTest" -------------------------------------------------------

bossTumbitBody::CaptivePtr g_captive;

void trailerTest(scenes::SceneEvent& e) {
  g_captive = bossTumbitBody::create();
  e.view->insert(g_captive);
  g_captive->setPosition(float(globals::C.x), float(globals::C.y));
  g_captive->setScale(3, 3);
  g_captive->showSquare(false);
  g_captive->setDrift(false);
}

void trailerTestEnd(scenes::SceneEvent&) {
  if (g_captive) g_captive->destroy();
  g_captive.reset();
}
#endif

// ---- "charTest" ----------------------------------------------------------

inline constexpr float kColumnStep = 50, kFirstX = 10, kNameY = 15, kFirstFigureY = 100, kFigureStep = 50;

levelBackground::BackdropPtr g_backdrop;

// Lays out one column per sequence and one figure per frame. Columns start at x 60 (10 + 50 * 1)
// and rows at y 100, so the third frame of the second sequence stands at (110, 200).
void charTest(scenes::SceneEvent& e) {
  colorSchemes::setScheme("blue01");
  g_backdrop = levelBackground::create();
  g_backdrop->setGroup(e.view);
  g_backdrop->setColor();
  // The first layer's list names the columns.
  const auto names = testingChar::create(true)->sequences.front();
  for (size_t i = 1; i <= names.size(); ++i) {
    const std::string& name = names[i - 1];
    const float x = kFirstX + kColumnStep * float(i);
    display::TextOptions o;
    o.text = name;
    o.font = display::Font(languages::font.bold);
    o.fontSize = 10;
    auto label = display::newText(e.view, o);
    label->name = "sequence:" + name;
    label->setAlpha(0.5f);
    // Anchored at the end of the text, so names of different lengths line up at the same edge.
    label->setAnchor(1, 0.5f);
    label->setRotation(-90);
    label->setPosition(x, kNameY);
    // Stays 0 for a name that kSequences lacks; that column then has a label and no figures. Both
    // ends count: first 5 and last 8 give 4 frames.
    int frames = 0;
    for (const auto& s : testingChar::kSequences)
      if (name == s.name) frames = s.last - s.first + 1;
    for (int k = 1; k <= frames; ++k) {
      auto figure = testingChar::create();
      figure->name = "figure:" + name + ":" + std::to_string(k);
      e.view->insert(figure);
      figure->setPosition(x, kFirstFigureY + kFigureStep * float(k - 1));
      // The sequence is chosen before the frame, because k counts from 1 within that sequence.
      figure->setAnimation(name);
      figure->setFrame(k);
    }
  }
}

// Only the backdrop is destroyed by hand; labels and figures were put straight into the view and
// are not kept here.
void charTestEnd(scenes::SceneEvent&) {
  if (g_backdrop) g_backdrop->destroy();
  g_backdrop.reset();
}

// ---- "lineTest" ----------------------------------------------------------

void lineTest(scenes::SceneEvent& e) {
  const Point a{double(engine::random::intRange(1, int(globals::W))), double(engine::random::intRange(1, int(globals::H)))};
  const Point b{double(engine::random::intRange(1, int(globals::W))), double(engine::random::intRange(1, int(globals::H)))};
  auto start = display::newCircle(e.view, float(a.x), float(a.y), 5);
  start->setFillColor(0, 1, 0, 0.5f);
  auto end = display::newCircle(e.view, float(b.x), float(b.y), 5);
  end->setFillColor(1, 0, 0, 0.5f);
  // Takes the points in the same order as the dots: a is the green start, b the red end.
  dataStream::create(e.view, a, lineGenerator::getLineData(a, b));
}

}  // namespace

void define() {
#ifdef TUMBIT_DEVTOOLS_WITH_BOSS
  scenes::define("bossTest", scenes::Handlers{.create = bossTest, .destroy = bossTestEnd});
  scenes::define("trailerTest", scenes::Handlers{.create = trailerTest, .destroy = trailerTestEnd});
#endif
  scenes::define("charTest", scenes::Handlers{.create = charTest, .destroy = charTestEnd});
  scenes::define("flipTest", scenes::Handlers{});
  scenes::define("lineTest", scenes::Handlers{.create = lineTest});
}

}  // namespace scratchScenes
