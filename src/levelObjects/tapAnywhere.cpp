/*
 * Draws an instruction frame with a caption once, keeps it hidden and lets it blink in after a
 * delay. The lines and label are children of the object, so its visibility and alpha act on the
 * whole frame. init may run again, so it cancels the stored wait and blink timers before it starts
 * new ones; destroy uses the same two ids.
 */
#include "levelObjects/tapAnywhere.h"

#include "engine/display/shapes.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "levelObjects/markerParts.h"

namespace tapAnywhere {
namespace {

namespace timers = engine::timers;

TapAnywhere& as(LevelObject& o) { return static_cast<TapAnywhere&>(o); }

void line(TapAnywhere& o, Point a, Point b) {
  auto l = engine::display::newLine(o.self(), float(a.x), float(a.y), float(b.x), float(b.y));
  l->setStrokeWidth(float(kLineWidth));
}

void drawFrame(TapAnywhere& o) {
  using globals::BL;
  using globals::BR;
  using globals::TL;
  using globals::TR;
  const Point tl{TL.x + kInset, TL.y + kInset}, tr{TR.x - kInset, TR.y + kInset};
  const Point bl{BL.x + kInset, BL.y - kInset}, br{BR.x - kInset, BR.y - kInset};
  // The side lines run 1.5 px past the corner points, half the 3 px stroke. A tick centred on tl.y
  // covers tl.y - 1.5 to tl.y + 1.5, so without the overhang its outer half would leave a notch in
  // the corner.
  line(o, {tl.x, tl.y - kLineOverhang}, {bl.x, bl.y + kLineOverhang});
  line(o, {tr.x, tr.y - kLineOverhang}, {br.x, br.y + kLineOverhang});
  line(o, tl, {tl.x + kTick, tl.y});
  line(o, tr, {tr.x - kTick, tr.y});
  line(o, bl, {bl.x + kTick, bl.y});
  line(o, br, {br.x - kTick, br.y});
}

}  // namespace

TapAnywherePtr create(const std::string& text, bool fast, bool keepOnJump) {
  auto o = std::make_shared<TapAnywhere>();
  o->name = "tapAnywhere";
  o->text = text;
  o->fast = fast;
  o->keepOnJump = keepOnJump;
  drawFrame(*o);
  auto label = markerParts::text(o, text, globals::C.x, globals::H - 50, 20);
  label->setAnchor(0.5f, 1);
  o->setVisible(false);
  markerParts::addSensor(*o, kDensity);
  o->forcePos = Point{0, 0};

  o->init = [](LevelObject& self) {
    TapAnywhere& o = as(self);
    if (auto gui = groups::get().gui) gui->insert(o.self());
    timers::cancel(o.wait);
    timers::cancel(o.blink);
    // In playback the old timers are still cancelled but no new ones start, so a frame fresh from
    // create stays hidden.
    if (!markerParts::inPlayback())
      markerParts::blink(o, o.fast ? kFastDelayMs : kDelayMs, kBlinkStepMs, kBlinkToggles, o.wait, o.blink);
  };
  o->onPlayerJump = [](LevelObject& self, bool) {
    TapAnywhere& o = as(self);
    if (o.keepOnJump) return;
    o.setVisible(false);
    o.setAlpha(0.01f);
  };
  o->destroy = [](LevelObject& self) {
    TapAnywhere& o = as(self);
    timers::cancel(o.wait);
    timers::cancel(o.blink);
    o.removeSelf();
  };
  return o;
}

}  // namespace tapAnywhere
