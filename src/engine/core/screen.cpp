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
  double r = static_cast<double>(ph) / pw;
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
  return m;
}

const Metrics& current() { return g_current; }
void set(const Metrics& m) { g_current = m; }

}  // namespace engine::screen
