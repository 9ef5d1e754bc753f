// Letter-boxed content scaling. The game lays everything out in content
// pixels of a base screen of 320 by 480, widened or heightened to the
// screen's aspect; the renderer maps content pixels to device pixels.
//
// The content size is chosen once, from the size the window opens at, and
// stays for the life of the program, as it does on a phone: the game's
// layout (the screen globals, the HUD, every overlay) is built against it.
// A resize or full screen only changes the scale and the letter-box: the
// picture (the visible area at launch) is scaled to fit the drawable and
// centred, the renderer paints plain bars where the aspects differ, and
// input maps through the same transform, a press on a bar clamped to the
// picture's edge.
#pragma once

namespace engine::screen {

struct Metrics {
  int pixelWidth = 320, pixelHeight = 480;   // drawable size in device pixels
  int contentWidth = 320, contentHeight = 480;
  float scale = 1;                            // device pixels per content pixel
  float originX = 0, originY = 0;             // content point at the drawable's top-left corner
  float actualContentWidth = 320, actualContentHeight = 480;  // the whole drawable in content px
  float safeLeft = 0, safeTop = 0, safeRight = 0, safeBottom = 0;  // insets, content px
  // The picture the game lays out in, content px: the whole drawable at
  // launch; after a resize of another shape the drawable also holds bars.
  float pictureX = 0, pictureY = 0, pictureWidth = 320, pictureHeight = 480;
};

// Bounds of what a window may be: sides in device pixels, and the longer
// side over the shorter one. Outside them the content would be a sliver
// millions of units long.
inline constexpr int kMinSide = 100, kMaxSide = 16384;
inline constexpr int kMaxAspect = 4;
// Whether a window of that size lies inside the bounds above.
bool acceptableSize(int pixelWidth, int pixelHeight);

// Content size for a screen of the given pixel size: with r = height / width,
// above 1.5 the width is 320 and the height ceil(320 r); below 1.5 the height
// is 480 and the width ceil(480 / r); exactly 1.5 gives 320 by 480. The
// aspect is held inside kMaxAspect (a thinner screen is laid out at the
// limit and letter-boxed).
Metrics compute(int pixelWidth, int pixelHeight);

// The layout of a program that only lays out landscape screens, as a phone
// game locked to landscape: a screen wider than tall (or square) gets
// compute(); one taller than wide gets the content of the same sides turned
// on their side, and that landscape picture is letter-boxed into it with
// bars above and below. So the content is never narrower than 480.
Metrics computeLandscape(int pixelWidth, int pixelHeight);

// The launched layout shown on a drawable of a new size: content and picture
// kept, scale and letter-box recomputed (the picture fitted and centred).
Metrics fit(const Metrics& launched, int pixelWidth, int pixelHeight);

// Where the picture lies in the drawable, device pixels (top-down).
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};
PixelRect picturePixels(const Metrics& m);

const Metrics& current();
void set(const Metrics& m);

}  // namespace engine::screen
