#include "playCore/levelBackground.h"

#include "foundation/colorSchemes.h"
#include "foundation/globals.h"

namespace levelBackground {

namespace {
// Android's screen edges can show past the content area; the rectangle is
// grown there so no bare edge shows.
constexpr float kAndroidScale = 1.2f;
}  // namespace

BackdropPtr create() {
  auto b = std::make_shared<Backdrop>();
  b->rect = std::make_shared<engine::display::RectShape>(float(globals::W), float(globals::H));
  b->rect->setPosition(float(globals::C.x), float(globals::C.y));
  b->rect->name = "levelBackground";
  if (globals::Platform.android) b->rect->setScale(kAndroidScale, kAndroidScale);
  return b;
}

void Backdrop::setGroup(const engine::GroupPtr& group) {
  if (rect && group) group->insert(rect);
}

void Backdrop::setColor() {
  if (!rect) return;
  if (globals::graphics.gradientBackgrounds)
    rect->setFillGradient(colorSchemes::color("bgLayer01"), colorSchemes::color("bgLayer02"));
  else
    rect->setFillColor(colorSchemes::color("bgLayer01"));
}

void Backdrop::destroy() {
  if (rect) rect->removeSelf();
  rect.reset();
}

}  // namespace levelBackground
