// Letter-boxed content scaling. The game lays everything out in content
// pixels of a base screen of 320 by 480, widened or heightened to the
// screen's aspect; the renderer maps content pixels to device pixels.
#pragma once

namespace engine::screen {

struct Metrics {
  int pixelWidth = 320, pixelHeight = 480;   // drawable size in device pixels
  int contentWidth = 320, contentHeight = 480;
  float scale = 1;                            // device pixels per content pixel
  float originX = 0, originY = 0;             // content origin offset (letterbox), content px
  float actualContentWidth = 320, actualContentHeight = 480;  // visible size in content px
  float safeLeft = 0, safeTop = 0, safeRight = 0, safeBottom = 0;  // insets, content px
};

// Content size for a screen of the given pixel size: with r = height / width,
// above 1.5 the width is 320 and the height ceil(320 r); below 1.5 the height
// is 480 and the width ceil(480 / r); exactly 1.5 gives 320 by 480.
Metrics compute(int pixelWidth, int pixelHeight);

const Metrics& current();
void set(const Metrics& m);

}  // namespace engine::screen
