// colorChecker: the scene "colorChecker" (the developer menu's COLOR
// CHECKER) shows every colour scheme side by side, so a designer can
// compare schemes and spot keys that do not read on their background.
//
// One column per scheme, 150 px apart, schemes and keys in sorted order so
// the layout is the same at every run. A column: the scheme's "bgLayer01"
// rectangle (150 wide, screen tall, top left at (10, 50)), the scheme's
// name in bold 15 standing on its top left corner, and every key's name in
// bold 10 in that key's colour, bottom left at (15 + c, 60 + r); r grows by
// 10 per key and past H - 15 goes back to 0 while c grows by 75, a second
// run of names to the right. An entry that is a number (an alpha such as
// "glowAlpha") is listed as "name value", in the grey of its value.
//
// Each scheme is made current (and stored in the settings) with
// colorSchemes::setScheme as its column is drawn, so afterwards the last
// scheme drawn is the current one.
//
// Touch: a touch beginning on a column's rectangle hides it for 1000 ms; a
// screen-wide listener pans the columns sideways with the touch (no
// vertical pan, no bound). "<" (top left) removes that listener and goes to
// "devMenu". No back key, no controller map.
#pragma once
#include <string>

#include "engine/core/node.h"
#include "foundation/colorSchemes.h"

namespace colorChecker {

inline constexpr const char* kSceneName = "colorChecker";
inline constexpr float kColumnSpacing = 150, kColumnWidth = 150;
inline constexpr float kRectLeft = 10, kRectTop = 50;
inline constexpr float kNameSize = 15, kKeySize = 10;
inline constexpr float kKeyLeft = 15, kKeyTop = 60, kRowStep = 10, kRunStep = 75, kBottomMargin = 15;
inline constexpr double kHideMs = 1000;

// One scheme's column (at x 0; the caller shifts it), keys laid out for a
// screen of height h. Draws no current-scheme state: everything comes from
// `scheme`.
engine::GroupPtr drawColumn(const std::string& name, const colorSchemes::Scheme& scheme, float h);

// The group of every column on screen (tests).
engine::GroupPtr currentColumns();

void define();

}  // namespace colorChecker
