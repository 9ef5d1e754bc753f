#include "engine/core/screen.h"

#include <algorithm>
#include <cmath>

namespace engine::screen {
namespace {
Metrics g_current = compute(320, 480);
}

Metrics compute(int pw, int ph) {
  Metrics m;
  // No size yet (a window not shown): lay out for the base screen.
  if (pw <= 0 || ph <= 0) {
    pw = 320;
    ph = 480;
  }
  m.pixelWidth = pw;
  m.pixelHeight = ph;
  // Compare in integers first so that exactly 3:2 is not lost to rounding.
  long lhs = 2L * ph, rhs = 3L * pw;
  double r = std::clamp(static_cast<double>(ph) / pw, 1.0 / kMaxAspect, static_cast<double>(kMaxAspect));
  if (lhs > rhs) {
    m.contentWidth = 320;
    m.contentHeight = static_cast<int>(std::ceil(320.0 * r - 1e-9));
  } else if (lhs < rhs) {
    m.contentHeight = 480;
    m.contentWidth = static_cast<int>(std::ceil(480.0 / r - 1e-9));
  } else {
    m.contentWidth = 320;
    m.contentHeight = 480;
  }
  // Letterbox: fit the content inside the pixels, centred.
  m.scale = std::min(static_cast<float>(pw) / m.contentWidth, static_cast<float>(ph) / m.contentHeight);
  m.actualContentWidth = pw / m.scale;
  m.actualContentHeight = ph / m.scale;
  m.originX = -(m.actualContentWidth - m.contentWidth) / 2.0f;
  m.originY = -(m.actualContentHeight - m.contentHeight) / 2.0f;
  m.pictureX = m.originX;
  m.pictureY = m.originY;
  m.pictureWidth = m.actualContentWidth;
  m.pictureHeight = m.actualContentHeight;
  return m;
}

Metrics computeLandscape(int pw, int ph) {
  if (pw <= 0 || ph <= 0 || ph <= pw) return compute(pw, ph);
  // The turned screen's picture is exactly its content (both sides fitted),
  // so fitting it back into the real one leaves bars only above and below.
  return fit(compute(ph, pw), pw, ph);
}

bool acceptableSize(int pw, int ph) {
  if (pw < kMinSide || ph < kMinSide || pw > kMaxSide || ph > kMaxSide) return false;
  long longer = std::max(pw, ph), shorter = std::min(pw, ph);
  return longer <= static_cast<long>(kMaxAspect) * shorter;
}

Metrics fit(const Metrics& launched, int pw, int ph) {
  Metrics m = launched;
  // A minimised or not yet shown window reports nothing: keep the old view.
  if (pw <= 0 || ph <= 0) return m;
  m.pixelWidth = std::min(pw, kMaxSide);
  m.pixelHeight = std::min(ph, kMaxSide);
  float w = launched.pictureWidth > 0 ? launched.pictureWidth : 1;
  float h = launched.pictureHeight > 0 ? launched.pictureHeight : 1;
  m.scale = std::min(m.pixelWidth / w, m.pixelHeight / h);
  m.actualContentWidth = m.pixelWidth / m.scale;
  m.actualContentHeight = m.pixelHeight / m.scale;
  m.originX = launched.pictureX - (m.actualContentWidth - w) / 2.0f;
  m.originY = launched.pictureY - (m.actualContentHeight - h) / 2.0f;
  return m;
}

PixelRect picturePixels(const Metrics& m) {
  float s = m.scale > 0 ? m.scale : 1;
  // Rounded to whole pixels so that the sub-pixel slack of an aspect that is
  // not exact never shows as a bar.
  int x0 = static_cast<int>(std::lround((m.pictureX - m.originX) * s));
  int y0 = static_cast<int>(std::lround((m.pictureY - m.originY) * s));
  int x1 = static_cast<int>(std::lround((m.pictureX + m.pictureWidth - m.originX) * s));
  int y1 = static_cast<int>(std::lround((m.pictureY + m.pictureHeight - m.originY) * s));
  x0 = std::clamp(x0, 0, m.pixelWidth);
  y0 = std::clamp(y0, 0, m.pixelHeight);
  x1 = std::clamp(x1, x0, m.pixelWidth);
  y1 = std::clamp(y1, y0, m.pixelHeight);
  return {x0, y0, x1 - x0, y1 - y0};
}

const Metrics& current() { return g_current; }
void set(const Metrics& m) { g_current = m; }

}  // namespace engine::screen
