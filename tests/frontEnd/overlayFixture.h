// What the overlay tests share: the front-end fixture with the menu sounds
// recorded, alerts answered by a scripted responder, and taps at a node.
#pragma once
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/platform/alert.h"
#include "foundation/composerTransition.h"
#include "frontEndFixture.h"
#include "frontEnd/menuSounds.h"

namespace frontendtest {

class OverlayTest : public FrontEndTest {
 protected:
  using FrontEndTest::FrontEndTest;

  void SetUp() override {
    FrontEndTest::SetUp();
    menuSounds::setPlayer([this](std::string_view n) { heard.push_back(std::string(n)); });
    engine::platform::setAlertResponder([this](const engine::platform::AlertRequest& r) {
      alerts.push_back(r);
      return answer;
    });
    globals::backButtonFunction = nullptr;
    globals::fpsChange = false;
  }
  void TearDown() override {
    engine::platform::setAlertResponder({});
    menuSounds::setPlayer({});
    globals::backButtonFunction = nullptr;
    globals::fpsChange = false;
    FrontEndTest::TearDown();
  }

  // A tap on the middle of a node, as a finger would make it (a leaf's
  // local space starts at its box's corner, a group's at its origin).
  void tapOn(const engine::NodePtr& node) {
    auto at = node->isGroup() ? node->localToContent(0, 0) : node->localToContent(node->width() / 2, node->height() / 2);
    harness.tap(at.x, at.y);
  }
  int heardCount(const std::string& name) const {
    int n = 0;
    for (const auto& h : heard) n += h == name;
    return n;
  }

  std::vector<std::string> heard;  // menuSounds
  std::vector<engine::platform::AlertRequest> alerts;
  int answer = 2;  // the button the responder presses (1-based, 0 cancels)
};

}  // namespace frontendtest
