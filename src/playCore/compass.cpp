/*
 * Keeps an arrow at the screen edge turned towards a goal that lies well outside the screen.
 * create() makes the hidden sprite, takes weak references to both objects and subscribes update()
 * to the frame event. Each frame update() converts both positions to content coordinates, and
 * place() answers with a spot and rotation or with nothing. The change between those two answers
 * is what starts a fade; destroy() ends the subscription, the fade and the sprite.
 */
#include "playCore/compass.h"

#include <cmath>

#include "engine/core/stage.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/mathlib.h"
#include "foundation/spriteManager.h"
#include "levelObjects/levelObject.h"
#include "playCore/gui.h"

namespace compass {

namespace {
double tanDeg(double deg) { return std::tan(deg * std::acos(-1.0) / 180); }

bool onDisplay(const engine::NodePtr& n) {
  // Up the parents to the stage: an object whose layer went is not shown.
  auto stage = engine::stage();
  for (auto p = n->parent(); p; p = p->parent())
    if (p == stage) return true;
  return false;
}
}  // namespace

// Follows the line from h towards e to where it crosses a line kInset inside the edge. With h 120
// px from the right edge and e at 45 degrees down, the run is 120 - 20 = 100 px, so the arrow sits
// 100 px below h.y.
std::optional<Placement> place(const Point& h, const Point& e) {
  const double W = globals::W, H = globals::H, M = kMargin, D = kInset;
  // Strict tests: x = -150 is still within the margin, x = -151 is not.
  bool left = e.x < -M, right = e.x > W + M, top = e.y < -M, bottom = e.y > H + M;
  if (!(left || right || top || bottom)) return std::nullopt;
  double t = math::angleOf(h, e);
  Placement p;
  p.rotation = t + 90;
  // Later tests win: the top and bottom edges over the sides.
  if (left) p.at = {D, h.y + tanDeg(-t) * (h.x - D)};
  if (right) p.at = {W - D, h.y + tanDeg(t) * (W - h.x - D)};
  if (top) p.at = {h.x + tanDeg(t + 90) * (h.y - D), D};
  if (bottom) p.at = {h.x + tanDeg(90 - t) * (H - h.y - D), H - D};
  return p;
}

CompassPtr create() {
  auto c = std::make_shared<Compass>();
  c->arrow = gui::newFrameSprite(engine::stage(), spriteManager.uiGameSpritesheet, "uiBossArrow", "gameUi");
  c->arrow->setAlpha(kAlpha);
  c->arrow->setVisible(false);
  int active = gameVars.activePlayer;
  // activePlayer counts from 1. Outside the list, hero stays empty and update() returns early.
  if (active >= 1 && active <= int(gameVars.players.size())) c->hero = gameVars.players[size_t(active - 1)];
  c->endPoint = gameVars.endPoint;
  std::weak_ptr<Compass> weak = c;
  c->listener = engine::enterFrame::add(c, [weak](const engine::frame::FrameInfo&) {
    if (auto s = weak.lock()) s->update();
  });
  return c;
}

void Compass::update() {
  auto h = hero.lock();
  auto e = endPoint.lock();
  if (!h || !e || !arrow || !onDisplay(e)) return;
  engine::Vec2 ec = e->localToContent(0, 0), hc = h->localToContent(0, 0);
  auto p = place({hc.x, hc.y}, {ec.x, ec.y});
  namespace tw = engine::tweens;
  std::weak_ptr<engine::display::Sprite> weakArrow = arrow;
  if (p) {
    arrow->setRotation(float(p->rotation));
    // Only the first frame outside the margin starts the fade; restarting it every frame would
    // keep it from finishing. Rotation and position still follow on each frame.
    if (!showing) {
      showing = true;
      arrow->setAlpha(kFadedAlpha);
      // A fade still running the other way would hide the arrow at its end.
      tw::cancel(fade);
      fade = tw::to(arrow, {{engine::Prop::alpha, kAlpha}}, {.time = kFadeMs, .onComplete = [weakArrow] {
                      if (auto a = weakArrow.lock()) a->setVisible(true);
                    }});
    }
    arrow->setPosition(float(p->at.x), float(p->at.y));
  } else if (showing) {
    showing = false;
    tw::cancel(fade);
    fade = tw::to(arrow, {{engine::Prop::alpha, kFadedAlpha}}, {.time = kFadeMs, .onComplete = [weakArrow] {
                    if (auto a = weakArrow.lock()) {
                      a->setAlpha(kAlpha);
                      a->setVisible(false);
                    }
                  }});
  }
}

// Once arrow is empty, a further update() returns before touching anything.
void Compass::destroy() {
  engine::enterFrame::remove(listener);
  listener = 0;
  engine::tweens::cancel(fade);
  if (arrow) arrow->removeSelf();
  arrow.reset();
}

}  // namespace compass
