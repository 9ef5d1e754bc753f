/*
 * Performs the hand-over between two levels: it settles the run counter and play credit, draws the
 * backdrop, strip and clock, then schedules the move to gameplay. build does all of this and
 * takeDown undoes the display part. A newly created scene builds in create, while a kept one
 * rebuilds in show, and fresh_ tells the two apart so that one hand-over advances the run once.
 */
#include "playCore/nextLevel.h"

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/app/scenes.h"
#include "engine/display/shapes.h"
#include "engine/time/timers.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/playerData.h"
#include "foundation/startup.h"
#include "playCore/betweenLevels.h"
#include "playCore/gameplay.h"
#include "playCore/gui.h"
#include "playServices/hardcoreMap.h"
#include "playCore/map.h"

namespace nextLevel {
namespace {

namespace scenes = engine::scenes;
namespace display = engine::display;

class Relay : public scenes::Scene {
 public:
  void create(scenes::SceneEvent& e) override {
    build(e.view);
    fresh_ = true;
  }
  // Shown again without a create (the manager kept it): a new hand-over.
  void show(scenes::SceneEvent& e) override {
    // Rebuilding in the will phase puts the new contents in place before the scene has finished
    // appearing.
    if (e.phase != scenes::Phase::will) return;
    if (!fresh_) {
      takeDown();
      e.view->removeAll();
      build(e.view);
    }
    fresh_ = false;
  }
  void destroy(scenes::SceneEvent&) override { takeDown(); }

 private:
  void build(const engine::GroupPtr& view) {
    scenes::removeHidden();
    // Must come before the strips are made, since they show the new count. The flag holds for one
    // hand-over: it is cleared whether or not it was set.
    if (!gameVars.dontAdvanceLevel) gameVars.runCount += 1;
    gameVars.dontAdvanceLevel = false;

    if (globals::gameSettings.freemium && !gameVars.tutorialMode && gameVars.takeOffCredit) {
      gameVars.playCredits = std::max(0, gameVars.playCredits - 1);
      playerData.scores.set("credits", gameVars.playCredits);
      playerData.scores.save();
      if (auto f = startup::saveCreditsTime) f();
    }
    // Cleared outside the condition, so a request made in tutorial mode or without freemium is
    // dropped rather than charged later.
    gameVars.takeOffCredit = false;

    // Inserted first so that the strip and clock draw above it.
    backdrop_ = display::newRect(view, float(globals::C.x), float(globals::C.y), float(globals::W), float(globals::H));
    backdrop_->name = "relayBackdrop";
    backdrop_->setFillColor(colorSchemes::color("transition"));
    if (globals::Platform.android) backdrop_->setScale(kAndroidBackdropScale, kAndroidBackdropScale);

    if (gameVars.hardcoreMode) {
      // The hardcore strip receives the count before this advance, the ordinary one the new count:
      // going from 2 to 3 passes 2 here and 3 below.
      hardcore_ = hardcoreMap::create(gameVars.runCount - 1, true);
      view->insert(hardcore_);
    } else {
      strip_ = map::create();
      view->insert(strip_);
      strip_->setPositionMarker(gameVars.runCount, true);
    }
    betweenLevels::init();
    clock_ = gui::createStopwatch({.watch = gui::runClock(), .group = view});

    // The step belongs to this hand-over: a relay left some other way
    // meanwhile, or built again, hands over nothing from this one.
    token_ = std::make_shared<int>(0);
    engine::timers::performWithDelay(token_, kEnterGameplayMs, [] {
      // Covers a scene change that left the relay undestroyed. A rebuilt relay has the same name,
      // so there it is the dropped token that stops the old step.
      if (scenes::currentName() != kSceneName) return;
      scenes::gotoScene(gameplay::kSceneName);
    });
  }

  // Each member is tested and reset, so running it twice, or with only one of the two strips made,
  // does no harm.
  void takeDown() {
    token_.reset();
    if (clock_) clock_->destroy();
    clock_.reset();
    if (backdrop_) backdrop_->removeSelf();
    backdrop_.reset();
    if (strip_) strip_->destroy();
    strip_.reset();
    if (hardcore_) hardcore_->destroy();
    hardcore_.reset();
  }

  bool fresh_ = false;
  std::shared_ptr<int> token_;
  display::RectShapePtr backdrop_;
  map::ProgressStripPtr strip_;
  hardcoreMap::HardcoreStripPtr hardcore_;
  gui::ClockDisplayPtr clock_;
};

}  // namespace

void define() { scenes::define<Relay>(kSceneName); }

}  // namespace nextLevel
