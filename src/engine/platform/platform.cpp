/*
 * Runs the module's frame hook and holds what its units share: the queue of deferred calls, the
 * overlay group and the documents folder. Each update first runs the waiting calls, then raises
 * the overlay if it has content, then updates the units. Posting registers the hook on first use,
 * and reset() returns all of this to its starting state.
 */
#include "engine/platform/platform.h"

#include <cstdlib>
#include <deque>
#include <optional>

#include "engine/core/stage.h"
#include "engine/platform/internal.h"

#if defined(TUMBIT_PLATFORM_WITH_STORAGE) && __has_include("engine/storage/files.h")
#include "engine/storage/files.h"
#define TUMBIT_PLATFORM_STORAGE 1
#endif

namespace engine::platform {
namespace {
frame::HookId g_hook = 0;
bool g_installedOnce = false;
std::deque<std::function<void()>> g_posts;
std::optional<std::filesystem::path> g_documents;
GroupPtr g_overlay;
}  // namespace

GroupPtr overlayLayer() {
  if (!g_overlay) {
    g_overlay = Group::create();
    g_overlay->name = "platformOverlay";
  }
  // The stage is fetched anew each time, so a group left without its parent by a stage reset is
  // inserted again. Children count from 1 and the last is in front, so child(numChildren()) is the
  // topmost.
  GroupPtr s = stage();
  if (g_overlay->parent() != s)
    s->insert(g_overlay);
  else if (s->numChildren() > 0 && s->child(s->numChildren()) != g_overlay)
    g_overlay->toFront();
  return g_overlay;
}

void install() {
  // Dropping the old hook first prevents two updates per frame when install() is called twice.
  if (g_hook) frame::remove(g_hook);
  g_hook = frame::add(frame::Phase::input, [](const frame::FrameInfo& info) { update(info); });
  g_installedOnce = true;
}

// g_installedOnce stays set, so a later post() does not bring the hook back; install() does, or a
// first request after reset().
void uninstall() {
  if (g_hook) frame::remove(g_hook);
  g_hook = 0;
}

void detail::ensureInstalled() {
  if (!g_installedOnce) install();
}

void update(const frame::FrameInfo& info) {
  // Only what was posted before this update runs now: an answer that posts
  // another answer (an alert callback showing the next alert) waits a frame.
  size_t n = g_posts.size();
  // n is fixed before the loop, while the empty test covers a callback that calls reset() and
  // clears the queue.
  for (size_t i = 0; i < n && !g_posts.empty(); ++i) {
    // Taken out of the queue before it runs, so the callback may post or clear without touching
    // the function being executed.
    auto fn = std::move(g_posts.front());
    g_posts.pop_front();
    if (fn) fn();
  }
  // Keep the stand-ins above layers a scene added since they came up.
  if (g_overlay && g_overlay->numChildren() > 0) overlayLayer();
  detail::updateAlerts(info);
  detail::updateActivity(info);
  detail::updateTextFields(info);
  detail::updateVideos(info);
}

void reset() {
  uninstall();
  g_installedOnce = false;
  g_posts.clear();
  g_documents.reset();
  detail::resetAlerts();
  detail::resetActivity();
  detail::resetTextFields();
  detail::resetVideos();
  detail::resetServices();
  detail::resetShare();
  detail::resetSystem();
  if (g_overlay) {
    g_overlay->removeAll();
    g_overlay->removeSelf();
  }
  g_overlay.reset();
}

std::filesystem::path documentsDirectory() {
  if (g_documents) return *g_documents;
#ifdef TUMBIT_PLATFORM_STORAGE
  return std::filesystem::path(storage::documentsDirectory());
#else
  // A variable set to an empty string counts as unset. With XDG_DATA_HOME=/data the result is
  // /data/tumbit.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "tumbit";
  if (const char* h = std::getenv("HOME"); h && *h)
    return std::filesystem::path(h) / ".local" / "share" / "tumbit";
  return std::filesystem::path("tumbit-data");
#endif
}

void setDocumentsDirectory(const std::filesystem::path& dir) { g_documents = dir; }

void post(std::function<void()> fn) {
  detail::ensureInstalled();
  g_posts.push_back(std::move(fn));
}

int pendingPosts() { return static_cast<int>(g_posts.size()); }

}  // namespace engine::platform
