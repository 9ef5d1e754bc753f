/*
 * Converts hexadecimal colour texts to fractions and holds a constant palette looked up by name.
 * fromHex reads each pair of digits with hexDigit and rounds it through component. The named
 * functions and byName read the same table behind all(), which is built on first use and not
 * changed afterwards.
 */
#include "foundation/colors.h"

namespace colors {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::map<std::string, Fixed, std::less<>> makeTable() {
  return {
      {"yellow", {{1, 0.871, 0.259}, {}}},
      {"darkGrey", {{0.224, 0.231, 0.263}, {}}},
      {"lightGrey", {{0.318, 0.325, 0.369}, {}}},
      {"purple", {{0.545, 0.427, 0.82}, {}}},
      {"red", {{0.859, 0.341, 0.322}, {}}},
      {"blue", {{0.157, 0.702, 0.859}, {}}},
      {"lightBlue", {{0.157, 0.702, 0.859}, 0.5}},
      {"glass", {{1, 1, 1}, 0.5}},
      {"green", {{0.18, 0.792, 0.239}, {}}},
      {"beige", {{0.89, 0.859, 0.792}, {}}},
      {"orange", {{0.984, 0.671, 0.384}, {}}},
      {"death", {{1, 0, 0}, {}}},
      {"panelBackground", {{0.125, 0.29, 0.427}, {}}},
  };
}

// The name must be a key that makeTable holds, since the result of find is used unchecked;
// renaming a palette entry means changing its function too.
const Fixed& at(std::string_view name) { return all().find(name)->second; }

}  // namespace

// Adding 254 before the whole-number division by 255 rounds up: v = 1 gives 1254 / 255 = 4, so
// 0.004. Values outside 0..255 are clamped first.
double component(int v) {
  if (v < 0) v = 0;
  if (v > 255) v = 255;
  return ((v * 1000 + 254) / 255) / 1000.0;
}

std::optional<Rgb> fromHex(std::string_view text) {
  std::string digits;
  for (char c : text)
    if (c != '#') digits += c;
  if (digits.size() != 6) return std::nullopt;
  int v[3];
  for (int i = 0; i < 3; ++i) {
    // "F4" gives hi 15 and lo 4, so 15 * 16 + 4 = 244, which component turns into 0.957.
    int hi = hexDigit(digits[2 * i]), lo = hexDigit(digits[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    v[i] = hi * 16 + lo;
  }
  return Rgb{component(v[0]), component(v[1]), component(v[2])};
}

const std::map<std::string, Fixed, std::less<>>& all() {
  static const auto table = makeTable();
  return table;
}

void init() { (void)all(); }

std::optional<Fixed> byName(std::string_view name) {
  auto it = all().find(name);
  if (it == all().end()) return std::nullopt;
  return it->second;
}

Fixed yellow() { return at("yellow"); }
Fixed darkGrey() { return at("darkGrey"); }
Fixed lightGrey() { return at("lightGrey"); }
Fixed purple() { return at("purple"); }
Fixed red() { return at("red"); }
Fixed blue() { return at("blue"); }
Fixed lightBlue() { return at("lightBlue"); }
Fixed glass() { return at("glass"); }
Fixed green() { return at("green"); }
Fixed beige() { return at("beige"); }
Fixed orange() { return at("orange"); }
Fixed death() { return at("death"); }
Fixed panelBackground() { return at("panelBackground"); }

}  // namespace colors
