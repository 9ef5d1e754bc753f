// objectLook: the few things every level object's art needs, so that each
// kind's unit reads as its own rules and not as plumbing: colour-scheme
// tints, sprites from the object and signs sheets by frame name, a frame's
// size, the layers effects are drawn into, and the wreck blink (`pop`).
//
// Who calls it: the kinds of this folder (platforms, consoles, spikes, the
// pickup, the end point) and the shared explosion.
//
// Headless runs (tests, tools) work the same way: the sheets carry their
// frame tables without a picture, and a kind whose layer is missing (no
// gameplay scene made the layer tree) draws into the fallback given.
#pragma once
#include <string_view>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/sprite.h"
#include "engine/physics/body.h"
#include "levelObjects/levelObject.h"

namespace objectLook {

// The colour of a key of the current level scheme.
engine::display::Color scheme(std::string_view key, float alpha = 1);
// Tints a drawable with a scheme key, keeping its own alpha.
void tint(const std::shared_ptr<engine::display::DisplayObject>& object, std::string_view key);

enum class Sheet { objects, signs };

// A sprite showing one frame, tinted with the key (empty key: untinted).
engine::display::SpritePtr sprite(const engine::GroupPtr& parent, Sheet sheet, std::string_view frame,
                                  std::string_view key = {});
// A sprite with one sequence "anim" through the frames, `timeMs` per pass,
// `loops` passes (0: for ever), not yet playing.
engine::display::SpritePtr sequence(const engine::GroupPtr& parent, Sheet sheet, const std::vector<std::string>& frames,
                                    double timeMs, int loops, std::string_view key = {});

// The stored size of a frame (what level data is authored against); 0 by 0
// when the sheet or the frame is missing.
Size frameSize(Sheet sheet, std::string_view frame);
// A dynamic box body of that size (at least 2 by 2) centred on the object,
// friction 0.1 and bounce 0.1; nothing while the physics world is stopped.
void addFrameBody(const LevelObjectPtr& object, Size size, double density, bool sensor);

// The layer a level object's particles and fallen pieces go into: groups'
// `background` while a scene shows a level, else `fallback`'s parent, else
// the stage.
engine::GroupPtr background(const engine::NodePtr& fallback = nullptr);
// groups' `backgroundDetails` (behind the objects), with the same fallback.
engine::GroupPtr backgroundDetails(const engine::NodePtr& fallback = nullptr);

// The wreck blink: pop of gameLogic when the run logic installed it, else the
// same rule here (visibility toggled every 30 ms, 21 times, so a visible
// object ends hidden; a toggle is skipped while `noPop` is set).
void pop(const LevelObjectPtr& object);
inline constexpr double kPopStepMs = 30;
inline constexpr int kPopToggles = 21;

// The dynamic body every block of this folder has: friction 0.1, bounce 0.1,
// the density given, a sensor when asked. Nothing without a physics world
// (the tools build objects without one).
void addBody(LevelObject& object, engine::physics::FixtureDef fixture, double density, bool sensor = false);

// One step of a countdown shake: the look moves to a random 1 to 3 px in a
// random whole-degree direction; the offset is returned for `jiggling`.
Point shakeStep(const engine::GroupPtr& look);
// The level's screen flash and shake, each when the gameplay scene's effects
// object has it (outside a level there is none and both are skipped).
void flashAndShake();

// A whole number drawn evenly from lo to hi, both included; a fraction drawn
// in tenths (0.4 to 0.9 gives one of 0.4, 0.5, ... 0.9).
int randomInt(int lo, int hi);
double randomTenths(double lo, double hi);
// The chance of 1 in n: one draw from 1 to n.
bool oneIn(int n);

}  // namespace objectLook
