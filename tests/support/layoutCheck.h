// The layout check: what a player would see wrong on a screen, read from
// the display tree rather than from pixels. It collects the content-space
// boxes of every visible text and every button (anything the gamepad layer
// can highlight, and the plain labelled buttons) and reports
//
//   - two boxes that overlap and should not: two texts, a text and a button
//     it is not part of, two buttons (a button's own label, a shadow copy of
//     a text under it, and nested buttons are fine);
//   - a box that the screen's edge cuts: partly inside the safe area and
//     partly outside it (a piece parked wholly off screen is not seen, so it
//     is not reported).
//
//   auto faults = support::layout::check();
//   EXPECT_TRUE(faults.empty()) << support::layout::describe(faults);
//
// Boxes are shrunk by a little slack before they are compared: a line box
// holds the font's leading above and below the letters, and neighbouring
// pieces that only touch are not a fault.
#pragma once
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/node.h"

namespace support::layout {

struct Box {
  std::string what;        // the text, or "button <name>"
  engine::Rect rect;       // content px
  const engine::Node* node = nullptr;
  const engine::Node* button = nullptr;  // the button this box is (or lies in)
  bool isText = false;
};

// Visible texts and buttons under root (default: the whole stage).
std::vector<Box> collect(const engine::Node* root = nullptr);

struct Options {
  float slack = 1;  // content px each box is shrunk by before comparing
  // Texts whose boxes may overlap anything (a background title drawn under
  // the screen on purpose): matched against the whole text.
  std::vector<std::string> layered;
  // A screen that scrolls through the screen's top and bottom edges on
  // purpose (the credits roll): only its sides may not cut.
  bool scrollsVertically = false;
};

// The faults of the boxes against the screen's safe area (globals::SA when
// `area` is empty).
std::vector<std::string> check(const std::vector<Box>& boxes, const Options& options = {},
                               engine::Rect area = {0, 0, -1, -1});
std::vector<std::string> check(const Options& options = {});

// One fault per line, for a test's failure message.
std::string describe(const std::vector<std::string>& faults);

}  // namespace support::layout
