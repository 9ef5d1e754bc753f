/*
 * Keeps the pause overlay in g_instance and replaces it instead of reusing it. create clears any
 * old overlay before building, and hide only starts a fade whose completion calls destroy, so the
 * overlay stays registered until the fade ends.
 */
#include "playCore/pauseScreen.h"

#include "engine/core/stage.h"
#include "engine/time/tweens.h"
#include "foundation/globals.h"
#include "foundation/languages.h"

namespace pauseScreen {
namespace {
OverlayPtr g_instance;
}

OverlayPtr instance() { return g_instance; }

void show(bool isPaused) {
  if (isPaused)
    create();
  else
    hide();
}

OverlayPtr create() {
  destroy();
  namespace display = engine::display;
  auto o = std::make_shared<Overlay>();
  o->group = display::newGroup(engine::stage());
  o->group->name = "pauseScreen";
  o->veil = display::newRect(o->group, float(globals::C.x), float(globals::C.y), float(globals::W), float(globals::H));
  o->veil->setFillColor(0, 0, 0);
  o->veil->setAlpha(kFadedAlpha);
  engine::tweens::to(o->veil, {{engine::Prop::alpha, kVeilAlpha}}, {.time = kFadeMs});
  o->title = display::newText(o->group, languages::get("PAUSED"), float(globals::C.x), float(globals::C.y),
                              display::Font(languages::font.bold), kTitleSize);
  std::weak_ptr<display::Text> title = o->title;
  o->titleFlasher = engine::timers::performWithDelay(
      o->title, kBlinkMs,
      [title] {
        if (auto t = title.lock()) t->setVisible(!t->isVisible());
      },
      0);
  g_instance = o;
  return o;
}

void hide() {
  auto o = g_instance;
  if (!o || !o->veil) return;
  std::weak_ptr<Overlay> weak = o;
  // Ends a fade-in still under way; otherwise two tweens would drive the same alpha after a quick
  // unpause.
  engine::tweens::cancelAllOf(o->veil);
  engine::tweens::to(o->veil, {{engine::Prop::alpha, kFadedAlpha}}, {.time = kFadeMs, .onComplete = [weak] {
                       // Only the overlay this fade belongs to: a newer one may
                       // have taken its place meanwhile.
                       if (auto self = weak.lock(); self && self == g_instance) destroy();
                     }});
}

void destroy() {
  auto o = g_instance;
  if (!o) return;
  // Cleared before the nodes are removed, so instance() does not hand out an overlay being taken
  // down; the local pointer keeps it alive until the end.
  g_instance.reset();
  engine::timers::cancel(o->titleFlasher);
  o->titleFlasher = 0;
  if (o->group) o->group->removeSelf();
}

}  // namespace pauseScreen
