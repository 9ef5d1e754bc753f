// Conversions between the game's content units and the physics solver's.
//
// The game speaks content pixels, pixels per second and degrees (clockwise on
// screen, since +y points down). The solver works in metres, metres per
// second and radians. Its axes are taken to be the screen's axes as they are
// (+y down), so a positive solver angle is already a clockwise turn on screen
// and no sign ever flips: only the scale changes.
//
// 30 px per metre keeps the game's typical objects (10..300 px) inside the
// 0.1..10 m range that the solver is tuned for.
#pragma once

namespace engine::physics {

inline constexpr float pxPerMetre = 30.0f;
inline constexpr float pi = 3.14159265358979323846f;

constexpr float toMetres(float px) { return px / pxPerMetre; }
constexpr float toPixels(float metres) { return metres * pxPerMetre; }
constexpr float toRadians(float degrees) { return degrees * (pi / 180.0f); }
constexpr float toDegrees(float radians) { return radians * (180.0f / pi); }

}  // namespace engine::physics
