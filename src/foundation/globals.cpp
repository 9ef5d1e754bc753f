#include "foundation/globals.h"

#include <algorithm>

#include "engine/core/frame.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/input/devices.h"
#include "engine/input/keys.h"

namespace globals {
namespace {
bool g_installed = false;
}  // namespace

void updateScreen() {
  // From the picture, which a resize or full screen never changes: the
  // layout built against these globals stays right in any window.
  const auto& m = engine::screen::current();
  double cw = m.contentWidth, ch = m.contentHeight;
  double ox = m.pictureX, oy = m.pictureY;
  W = cw - 2 * ox + 1;
  H = ch - 2 * oy + 1;
  C = {cw / 2, ch / 2};
  TL = {ox, oy};
  TR = {cw - ox, oy};
  BL = {ox, ch - oy};
  BR = {cw - ox, ch - oy};

  // Insets only count on notched phones; on every other device they are 0.
  double top = 0, left = 0, bottom = 0, right = 0;
  if (oniPhoneX) {
    top = m.safeTop;
    left = m.safeLeft;
    bottom = m.safeBottom;
    right = m.safeRight;
  }
  double visW = cw - 2 * ox, visH = ch - 2 * oy;
  SA.W = visW - (left + right);
  SA.H = visH - (top + bottom);
  SA.C = {ox + left + SA.W / 2, oy + top + SA.H / 2};
  SA.HALF = {SA.W / 2, SA.H / 2};
  SA.TL = {SA.C.x - SA.HALF.x, SA.C.y - SA.HALF.y};
  SA.TR = {SA.C.x + SA.HALF.x, SA.C.y - SA.HALF.y};
  SA.BL = {SA.C.x - SA.HALF.x, SA.C.y + SA.HALF.y};
  SA.BR = {SA.C.x + SA.HALF.x, SA.C.y + SA.HALF.y};
  B = SA.BL.y;
  T = SA.TL.y;
}

void runBackButton() {
  auto fn = backButtonFunction;
  if (fn) fn();
}

void updatePlatform() {
  // Linux is the desktop platform: music from the desktop folder, the
  // game-network and analytics stubs, controllers supported.
  Platform = {};
  Platform.desktop = true;
  musicFolder = game.expoMode ? "iosDemo" : "desktop";
  const auto& m = engine::screen::current();
  Platform.lessThaniP5 = m.contentWidth <= 480 && !Platform.iPad;
  updateControllers();
}

void updateControllers() {
  const auto& list = engine::input::devices();
  // Controllers are kept only on the desktop (and the simulator).
  bool keep = Platform.desktop || Platform.simulator;
  Platform.hasController = keep && !list.empty();
  // A Sony pad is told by the type the controller layer reports, not by its name.
  Platform.sonyController =
      keep && std::any_of(list.begin(), list.end(), [](const engine::input::InputDevice& d) { return d.isSony(); });
  if (list.empty()) engine::log::print("No input devices found!");
}

void reset() {
  g_installed = false;
  dt = 1;
  backButtonFunction = nullptr;
}

void init() {
  updatePlatform();
  updateScreen();
  fr = 60 / std::max(1, fps == 30 ? 30 : 60);
  if (g_installed) return;
  g_installed = true;
  // The B key (and the desktop's back key, Escape) runs the current screen's
  // back action. Neither is consumed: other listeners still see the key.
  engine::input::addKeyListener([](engine::KeyEvent& e) {
    if (Platform.tvOS) {
      if (e.keyName == "button10" && e.phase == engine::KeyPhase::down) runBackButton();
    } else if (e.keyName == "b" && e.phase == engine::KeyPhase::down) {
      runBackButton();
    } else if (e.keyName == "back" && e.phase == engine::KeyPhase::up) {
      runBackButton();
    }
    return false;
  });
  engine::input::addDeviceListener([](engine::input::DeviceEvent&) { updateControllers(); });
  // The engine measures each frame against the target rate and caps it after
  // a stall (the first frame, a resume, a long level build), so a hitch can
  // never inflate times or jumps.
  engine::frame::add(engine::frame::Phase::input, [](const engine::frame::FrameInfo& f) { dt = f.dt; });
}

}  // namespace globals
