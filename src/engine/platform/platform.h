// engine/platform: what a phone would give the game natively and a desktop
// does not, plus the platform's services, each behind a small interface.
//
//   device.h      platform name, model, architecture, language, insets, sizes
//   system.h      open a link, quit, status bar and immersive mode
//   alert.h       modal alerts (drawn in the overlay layer, or answered by a
//                 scripted responder in tests)
//   activity.h    the activity indicator
//   text_field.h  one-line text input
//   share.h       the share sink (a folder of the documents directory)
//   services.h    game network, analytics, adverts, cloud store + registry
//   fakes.h       recording fakes of every service, for tests
//   video.h       video clips in the display tree (decoding or null back-end)
//   filters.h     registry of the game's screen-filter definitions
//
// This file: the module's frame hook and the state every unit shares.
//
// Everything that answers later (alerts, service callbacks, share completion,
// video ended events) is delivered from one hook at frame::Phase::input, on
// the frame after the request at the earliest, never inside the call that
// asked. install() registers the hook; the first request of any kind
// registers it too when nobody did, so a game that forgets install() still
// gets its answers. After frame::clearAll() call install() (or reset()) again.
#pragma once
#include <filesystem>
#include <functional>

#include "engine/core/frame.h"
#include "engine/core/node.h"

namespace engine::platform {

// Registers the per-frame hook (again, if it was: safe after frame::clearAll()).
void install();
void uninstall();
// What the hook does each frame: deferred answers, the alert responder, the
// activity indicator's spin, the video players. Exposed for callers that run
// no frame loop.
void update(const frame::FrameInfo& info);
// Back to a fresh start (tests): drops pending answers without calling them,
// the alert queue and responder, the indicator, text fields, videos, the
// service registry (back to the desktop implementations), the share sink,
// the link opener, the quit handler and the documents directory override.
// Leaves the filter registry alone (it is filled once at start-up).
void reset();

// The folder the desktop services write into (share folders, the analytics
// log). Until set here: the storage module's documents directory (when it is
// built in), else $XDG_DATA_HOME/tumbit, else $HOME/.local/share/tumbit.
std::filesystem::path documentsDirectory();
void setDocumentsDirectory(const std::filesystem::path& dir);

// The layer the stand-ins are drawn in (alerts, the activity indicator): a
// group at the front of engine::stage(), put back in front at every update
// and whenever a stand-in shows, and re-inserted after a stage reset.
GroupPtr overlayLayer();

// Runs fn at the next update() (in the order posted). Answers of requests are
// sent through here so no callback runs inside the call that asked for it.
void post(std::function<void()> fn);
// Answers waiting for the next update().
int pendingPosts();

}  // namespace engine::platform
