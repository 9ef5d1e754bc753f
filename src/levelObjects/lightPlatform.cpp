/*
 * Builds a light platform by stacking two or three tinted sprites in one look group, giving it a
 * box body measured from the first sprite's frame, then setting its flags and callbacks. The
 * callbacks capture nothing and work on the object handed to them.
 */
#include "levelObjects/lightPlatform.h"

#include "levelObjects/objectLook.h"

namespace lightPlatform {

// The size is spliced into the object's name and every frame name, so it must match the sheet's
// spelling: "Long" asks for platformLightLongLayer01.
LightPlatformPtr create(const std::string& size, bool sided) {
  using objectLook::Sheet;
  auto p = std::make_shared<LightPlatform>();
  p->name = "lightPlatform" + size;
  p->size = size;
  p->look = engine::Group::create();
  p->insert(p->look);
  const std::string art = "platformLight" + size;
  p->layers.push_back(objectLook::sprite(p->look, Sheet::objects, art + "Layer01", "glass"));
  p->layers.push_back(objectLook::sprite(p->look, Sheet::objects, art + "Layer02", "platformLayer03"));
  if (sided) {
    auto side = objectLook::sprite(p->look, Sheet::objects, art + "Layer03", "bgLayer01");
    side->setAlpha(kSideAlpha);
    p->layers.push_back(side);
  }
  // The body is shaped to the look, which is the first layer's full frame.
  const Size frame = objectLook::frameSize(Sheet::objects, art + "Layer01");
  // Shape and body take their measurements from this one frame, so they agree.
  p->shape = frame;
  objectLook::addBody(*p, engine::physics::FixtureDef::box(float(frame.width), float(frame.height)), kDensity);
  p->canBeGrabbed = true;
  p->blocksLazer = true;
  p->noJumpEffect = true;
  p->triggersExplosion = true;
  p->jumpAngleOveride = kAimCone;
  p->functionOnLeave = [](LevelObject& self, LevelObject&) { self.jumpThrough = true; };
  p->onCrash = [](LevelObject& self) { objectLook::pop(self.self()); };
  p->destroy = [](LevelObject& self) {
    auto& p = static_cast<LightPlatform&>(self);
    if (p.look) p.look->removeSelf();
  };
  return p;
}

}  // namespace lightPlatform
