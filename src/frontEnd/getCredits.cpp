/*
 * Offers an advert in return for play credits, behind a full-screen input blocker. show() raises
 * g_open and inserts the layer; the alert's callback runs watchAdvert() if the first button was
 * chosen, and close() then undoes both. Credits are added here only in the simulator; otherwise
 * startup::onAdvertEvent adds them when the advert ends.
 */
#include "frontEnd/getCredits.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/stage.h"
#include "engine/display/shapes.h"
#include "engine/net/http.h"
#include "engine/platform/activity.h"
#include "engine/platform/alert.h"
#include "engine/platform/services.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/languages.h"
#include "foundation/pellwick_analytics.h"
#include "foundation/playerData.h"
#include "foundation/sounds.h"

namespace getCredits {
namespace {

// Grows the blocker about its centre: a side of 480 becomes 576, 48 more at either end.
constexpr float kAndroidScale = 1.2f;

bool g_open = false;
// Weak, so this pointer does not keep the layer alive; if the layer is already gone, close() still
// clears the flag.
engine::NodeWeak g_layer;

pellwick_analytics::Params whereFrom() {
  return {{"world", gameVars.activeWorld.value_or(0)}, {"run", gameVars.activeRun.value_or(0)}};
}

void watchAdvert() {
  sounds::stopMenuMusic();
  auto ads = engine::platform::adverts();
  const bool shown = ads && ads->show(engine::platform::AdKind::interstitial, globals::gameSettings.testAds);
  // Logged whether or not an advert came up, as it does not depend on shown.
  if (globals::gameSettings.analyticsOn) pellwick_analytics::logEvent("showAd", whereFrom());
  // Tested before shown, so the simulator grants credits even when show() returned false: 3
  // credits and an adCredits of 10 store 13.
  if (globals::Platform.simulator) {
    gameVars.playCredits += gameVars.adCredits;
    playerData.scores.set("credits", gameVars.playCredits);
    playerData.scores.save();
    sounds::startMenuMusic();
  } else if (shown) {
    // The advert's end handler hides it and grants the credits.
    engine::platform::setActivityIndicator(true);
  } else {
    engine::log::print("getCredits: no advert could be shown");
    sounds::startMenuMusic();
  }
}

void close() {
  if (auto layer = g_layer.lock()) layer->removeSelf();
  g_layer.reset();
  g_open = false;
}

}  // namespace

engine::GroupPtr show() {
  if (g_open) return nullptr;
  if (!engine::net::isConnected()) {
    engine::log::print("getCredits: no connection; no advert offered");
    return nullptr;
  }
  g_open = true;

  auto layer = std::make_shared<engine::Group>();
  layer->name = "getCredits";
  engine::stage()->insert(layer);
  auto blocker = engine::display::newRect(layer, float(globals::C.x), float(globals::C.y), float(globals::W),
                                          float(globals::H));
  blocker->setFillColor({0, 0, 0, 1});
  // Draws nothing but, being hit-testable, still takes touches and taps; the listeners return true
  // to keep them from the screen beneath.
  blocker->setVisible(false);
  blocker->setHitTestable(true);
  if (globals::Platform.android) blocker->setScale(kAndroidScale, kAndroidScale);
  blocker->addTouchListener([](engine::TouchEvent&) { return true; });
  blocker->addTapListener([](engine::TapEvent&) { return true; });
  // Set before the alert goes up, so close() can find the layer whenever the answer comes.
  g_layer = layer;

  const std::string message =
      languages::get("Watch advert for ") + std::to_string(gameVars.adCredits) + languages::get(" credits.");
  engine::platform::showAlert(languages::get(kTitle), message, {languages::get(kWatch), languages::get(kCancel)},
                              [](const engine::platform::AlertAnswer& a) {
                                // Answers count from 1 in button order, so 1 is kWatch; any other
                                // index only closes.
                                if (a.index == 1) watchAdvert();
                                close();
                              });
  return layer;
}

bool isOpen() { return g_open; }

void reset() {
  if (auto layer = g_layer.lock()) layer->removeSelf();
  g_layer.reset();
  g_open = false;
}

}  // namespace getCredits
