// Internal to engine/platform: what its units share with the module hook.
#pragma once
#include "engine/core/frame.h"

namespace engine::platform::detail {

// Registers the hook unless install() already did (first request of any kind).
void ensureInstalled();

// True while a drawn alert is up: it takes the keyboard from everything else.
bool alertIsModal();

// Per-unit parts of update() and reset().
void updateAlerts(const frame::FrameInfo& info);
void resetAlerts();
void updateActivity(const frame::FrameInfo& info);
void resetActivity();
void updateTextFields(const frame::FrameInfo& info);
void resetTextFields();
void updateVideos(const frame::FrameInfo& info);
void resetVideos();
void resetServices();
void resetShare();
void resetSystem();

}  // namespace engine::platform::detail
