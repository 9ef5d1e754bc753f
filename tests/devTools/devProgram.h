// DevProgramTest: the program as a developer build (tumbit_game_developer)
// started on "devMenu", with the reference level server running and the
// writers pointed at it. With server() the texts are loaded from it too
// (--level-server); otherwise the built-in texts are played.
#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "devToolsTesting.h"
#include "engine/app/scenes.h"
#include "engine/core/node.h"
#include "engine/display/pixels.h"
#include "engine/display/renderer.h"
#include "engine/display/window.h"
#include "engine/input/input.h"
#include "engine/net/http.h"
#include "foundation/globals.h"
#include "playCore/dataLoading.h"
#include "playCore/runFlow.h"
#include "support/programFixture.h"
#include "support/referenceLevelServer.h"

namespace devtoolstest {

// The first node called name in root's tree, depth first.
inline engine::NodePtr find(const engine::NodePtr& root, const std::string& name) {
  if (!root) return nullptr;
  if (root->name == name) return root;
  if (auto g = std::dynamic_pointer_cast<engine::Group>(root))
    for (const auto& c : g->children())
      if (auto hit = find(c, name)) return hit;
  return nullptr;
}

class DevProgramTest : public support::ProgramTest {
 protected:
  DevProgramTest() : ProgramTest("devtools") {}
  void SetUp() override {
    ProgramTest::SetUp();
    dataLoading::resetSource();
    ASSERT_TRUE(server.start());
    levelServer::address() = server.address();
    // The server answers in real time, the game's clock is virtual: the
    // loader's limit must not run out while a frame takes no time at all.
    savedLimitMs_ = levelServer::totalLimitMs;
    levelServer::totalLimitMs = 1e9;
  }
  void TearDown() override {
    ProgramTest::TearDown();
    dataLoading::resetSource();
    globals::hardCodedData = true;
    levelServer::totalLimitMs = savedLimitMs_;
    server.stop();
  }
  // Started on "devMenu"; loads from the server when asked.
  void startOnMenu(bool fromServer = false, std::vector<std::string> backend = {"--headless"}) {
    std::vector<std::string> args{"--scene", "devMenu"};
    if (fromServer) args.push_back("--level-server");
    ASSERT_TRUE(launch(args, std::move(backend)));
    ASSERT_TRUE(pump([] { return in("devMenu"); }, 60)) << engine::scenes::currentName();
    if (fromServer) {
      ASSERT_TRUE(dataLoading::usingServer()) << "the texts came from the server";
    }
    step(2);
  }
  static bool in(const char* scene) { return engine::scenes::currentName() == scene; }
  void tap(float x, float y) {
    engine::input::injectTap(x, y);
    step(2);
  }
  bool pump(const std::function<bool()>& pred, double seconds = 5) {
    return pumpUntil([this] { step(1); }, pred, seconds);
  }
  bool settled() { return engine::net::pendingCount() == 0; }

  support::ReferenceLevelServer server;

 private:
  double savedLimitMs_ = 0;
};

// The developer program on the offscreen back-end at the size the test is
// given, with presses by name and pictures of the screen.
class DevRoadTest : public DevProgramTest, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  std::vector<std::string> backend() const {
    const auto [w, h] = GetParam();
    return {"--offscreen", "--width", std::to_string(w), "--height", std::to_string(h)};
  }
  // Taps the node called name (dx along it from its centre).
  void press(const engine::NodePtr& root, const std::string& name, float dx = 0) {
    auto n = find(root, name);
    ASSERT_NE(n, nullptr) << name;
    auto p = n->localToContent(dx, 0);
    tap(p.x, p.y);
  }
  // The screen as devtools-<what>-<w>x<h>.png in the test's temp folder.
  void picture(const std::string& what) {
    step(1);
    engine::display::renderFrame();
    const auto size = GetParam();
    const auto path = (std::filesystem::path(::testing::TempDir()) /
                       ("devtools-" + what + "-" + std::to_string(size.first) + "x" + std::to_string(size.second) +
                        ".png"))
                          .string();
    EXPECT_TRUE(engine::display::savePng(engine::display::readPixels(), path)) << path;
  }
};

}  // namespace devtoolstest
