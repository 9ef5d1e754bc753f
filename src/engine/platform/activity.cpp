/*
 * Keeps one on/off flag and the view that goes with it, spinning the view by clock time on each
 * update.
 */
#include "engine/platform/activity.h"

#include "engine/core/clock.h"
#include "engine/platform/internal.h"
#include "engine/platform/platform.h"
#include "engine/platform/views.h"

namespace engine::platform {
namespace {
bool g_on = false;
// Null while off, and also while on if no view was built.
GroupPtr g_view;
}  // namespace

void setActivityIndicator(bool on) {
  // A repeated "on" would otherwise overwrite g_view, losing the handle needed to remove the first
  // view.
  if (on == g_on) return;
  g_on = on;
  if (on) {
    detail::ensureInstalled();
    g_view = detail::buildActivityView();
    if (g_view) {
      overlayLayer()->insert(g_view);
      detail::spinActivityView(g_view, clock::now());
    }
  } else {
    if (g_view) g_view->removeSelf();
    g_view.reset();
  }
}

bool isActivityIndicatorOn() { return g_on; }

void detail::updateActivity(const frame::FrameInfo&) {
  if (g_view) detail::spinActivityView(g_view, clock::now());
}

// Clearing the flag too lets the next switch-on build a new view instead of returning early.
void detail::resetActivity() {
  if (g_view) g_view->removeSelf();
  g_view.reset();
  g_on = false;
}

}  // namespace engine::platform
