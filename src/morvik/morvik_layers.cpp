#include "morvik/morvik_layers.h"

#include "engine/core/stage.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "foundation/colors.h"
#include "foundation/globals.h"
#include "foundation/languages.h"

namespace morvik {

namespace groups {

void init() {
  destroy();
  auto& l = layers;
  auto make = [](const engine::GroupPtr& parent) {
    auto g = engine::Group::create();
    if (parent) parent->insert(g);
    return g;
  };
  const float cx = float(globals::C.x), cy = float(globals::C.y);
  l.globalGroup = make(nullptr);
  l.mainBackground = make(l.globalGroup);
  l.masterGroup = make(l.globalGroup);
  l.masterGroup->setPosition(cx, cy);
  l.cameraShake = make(l.masterGroup);
  l.cameraShake->setPosition(-cx, -cy);
  l.stageCamera = make(l.cameraShake);
  l.camera = make(l.stageCamera);
  l.camera->setPosition(cx, cy);
  l.starBackground = make(l.camera);
  l.background = make(l.camera);
  l.gameplay = make(l.camera);
  l.flashes = make(l.globalGroup);
  // Above every scene view, fixed to the screen.
  l.gui = make(engine::stage());
  l.guiTop = make(nullptr);
  l.lighting = make(nullptr);
}

void destroy() {
  auto& l = layers;
  for (auto* g : {&l.globalGroup, &l.mainBackground, &l.masterGroup, &l.cameraShake, &l.stageCamera, &l.camera,
                  &l.starBackground, &l.background, &l.gameplay, &l.flashes, &l.gui, &l.guiTop, &l.lighting}) {
    if (*g) (*g)->removeSelf();
    g->reset();
  }
}

}  // namespace groups

namespace gui {

void init() {}

std::shared_ptr<engine::Node> showLevelNumber(std::string_view text) {
  auto layer = groups::layers.gui;
  if (!layer) return nullptr;
  auto t = engine::display::newText(layer, text, float(globals::C.x), float(globals::C.y),
                                    engine::display::Font(languages::font.bold), kTextSize);
  // The text is held weakly: once the gui layer is gone, so is the text, and
  // it is not removed a second time.
  std::weak_ptr<engine::display::Text> weak = t;
  engine::timers::performWithDelay(kTextMs, [weak] {
    if (auto s = weak.lock(); s && !s->isRemoved()) s->removeSelf();
  });
  return t;
}

}  // namespace gui

namespace levelBackground {

Background::Background() {
  rect_ = std::make_shared<engine::display::RectShape>(float(globals::W), float(globals::H));
  rect_->setPosition(float(globals::C.x), float(globals::C.y));
}

void Background::setGroup(const engine::GroupPtr& group) {
  if (group && rect_) group->insert(rect_);
}

void Background::setColor() {
  if (rect_) rect_->setFillColor(::colors::toColor(::colors::yellow()));
}

void Background::destroy() {
  if (rect_) rect_->removeSelf();
  rect_.reset();
}

std::shared_ptr<Background> create() { return std::make_shared<Background>(); }

}  // namespace levelBackground

namespace levelSpriteManager {
namespace {
// The prototype never loads a sheet; the two names stay so dispose() has
// something to forget if a later build of it loads one.
std::shared_ptr<void> tileSpritesSheet, characterSpritesSheet;
}  // namespace
void load(std::string_view) { dispose(); }
void dispose() {
  tileSpritesSheet.reset();
  characterSpritesSheet.reset();
}
}  // namespace levelSpriteManager

}  // namespace morvik
