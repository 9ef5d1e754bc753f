#include "hero/glowPositionsModule.h"

namespace glowPositionsModule {
namespace {

GlowPair pair(double x1, double y1, double x2, double y2) { return {{x1, y1}, {x2, y2}}; }

// The two flight poses that spin open and shut: the glows close in to the
// middle and out again with the limbs.
constexpr double kSpecialJump01Spread[] = {15, 12, 1, 12, 15, 12, 1, 12};
constexpr double kSpecialJump02Spread[] = {5, 3, 1, 3, 5, 3, 1, 3};

const GlowTable& table() {
  static const GlowTable t = [] {
    GlowTable g;
    g["stand"] = {pair(-5, 10, 5, 10), pair(-5, 12, 5, 12)};
    g["squat"] = {pair(-5, 12, 5, 12), pair(-5, 14, 5, 14)};
    for (const char* jump : {"jump01", "jump02", "jump03"}) g[jump] = {pair(-5, -19, 5, -17), pair(-5, -20, 5, -18)};
    g["death"] = {pair(-12, -13, 12, -13)};
    FrameList spin;
    for (double a : kSpecialJump01Spread) spin.push_back(pair(-a, -5, a, -5));
    // One list for both speeds of the pose.
    g["specialJump01"] = spin;
    g["specialJump01Slow"] = spin;
    FrameList roll;
    for (int i = 0; i < 8; ++i) {
      double b = kSpecialJump02Spread[i];
      // The second half of the roll tilts the other way.
      roll.push_back(i < 4 ? pair(-b, -19, b, -17) : pair(-b, -17, b, -19));
    }
    g["specialJump02"] = roll;
    return g;
  }();
  return t;
}

}  // namespace

GlowTable get() { return table(); }

const GlowPair* find(const GlowTable& table, std::string_view sequence, int frame) {
  auto it = table.find(sequence);
  if (it == table.end() || frame < 1 || frame > static_cast<int>(it->second.size())) return nullptr;
  return &it->second[static_cast<size_t>(frame - 1)];
}

}  // namespace glowPositionsModule
