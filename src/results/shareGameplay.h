// shareGameplay: the death-moment preview. The level the hero just died in
// is rebuilt frozen at the moment of the death and shown in a small framed
// window over the staged game over, with the run's result strip, the run
// and the death count; its share button turns the frozen scene into a
// full-screen picture with a "DEAD!" panel and hands it to the share sheet.
//
// Who calls it: the scene "stagingGameover" when entered with share (2000 ms
// after a death from the fourth level of a run on, or the live game over's
// share button), and the staged game over's share button. The scene
// "shareGameplayScene" (defined here) only opens one; nothing enters it.
//
// The moment: deathData::data, or before the first death of the program's
// run the built-in sample (level 209, sixteen poses, the hero first in
// "specialJump01"). The level is built without start positions or its
// first reset, and the record is walked against a copy of the object list
// as built: entry i poses object i (entries past the level are skipped),
// end points are initialised so their boss shows, and the hero (the last
// hero entry, when there are several) is taken out after the walk and drawn
// as a creature figure in its pose: "death" at twice the size, or after a
// drift death its last flight sequence stretched to (0.2, 4) at alpha 0.5;
// upright when it was holding something. Spikes look at the figure, every
// object is paused and drawn one frame, two glows, ten particles, the
// flight trace (not when held) and the trail go behind the figure, the held
// object (found by its record position, builder's objectAtRecord) gets the
// wrecked look at 0.5. Then every running tween and the physics world are
// paused; the preview's own fade (400 ms) and drop (800 ms) start after
// that pause, and destroy() resumes the tweens the pause held. The whole
// level layer tree (groups' camera layer) is offset so that the figure is
// at the screen centre.
//
// The picture group (the layer tree and the "DEAD!" panel on the right)
// sits in the window's 195 by 195 clip; for a share it moves into a
// full-screen clip on top of the preview, the level offset by 50 px more
// and zoomed to 0.8, the info row on the panel, and the preview is saved at
// the screen's pixel size (as every share), restored, and shared with "I
// died trying to save gaming #tumbit". Where the sheet reports (the activity-sheet phone) the
// preview goes when it reports, elsewhere right after it opens.
//
// Every way out (the close button, the back key, a share) destroys the
// preview and then calls onClose: the opener gives its screen its
// controller navigation and back key again there.
//
// What it owns while it lives: the layer tree (groups), the level, the
// level background and parallax tiles, its controller instance, and
// gameVars.screenShots (set).
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/node.h"
#include "engine/display/container.h"
#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "foundation/menuButtons.h"
#include "hero/deathData.h"
#include "hero/tumbitClone.h"
#include "playCore/backgroundManager.h"
#include "playCore/gamepad.h"
#include "playCore/generateLevel.h"
#include "playCore/levelBackground.h"
#include "results/shareMap.h"

namespace shareGameplay {

inline constexpr const char* kSceneName = "shareGameplayScene";
inline constexpr const char* kShareMessage = "I died trying to save gaming #tumbit";
inline constexpr const char* kShareEvent = "SHARE GAMEPLAY";
inline constexpr int kSampleLevel = 209;
inline constexpr int kHardcoreLevels = 50;

// ---- tunables (px, ms) -------------------------------------------------------------------
inline constexpr float kDeathScale = 2;
inline constexpr float kDriftXScale = 0.2f, kDriftYScale = 4, kDriftAlpha = 0.5f;
inline constexpr float kGlowAlpha = 0.5f, kGlowScales[2] = {2.5f, 3.5f};
inline constexpr int kParticles = 10;
inline constexpr float kParticleNear = 10, kParticleFar = 120;
inline constexpr float kTraceHeadAt = 25, kTraceHeadScale = 0.1f, kTraceEnd = 105;
inline constexpr int kTraceSegments = 40;
inline constexpr int kTrailParticles = 10;
inline constexpr float kTrailStep = 15, kTrailStart = 10, kTrailSpread = 10;
inline constexpr float kWreckedAlpha = 0.5f;

inline constexpr float kPanelWidth = 135, kPanelAlpha = 0.75f;
inline constexpr float kPanelStripInset = 15, kPanelStripY = 70;
inline constexpr float kPanelGap = 4;  // between "DEAD!", the strip and the info row on the panel
inline constexpr float kDeadSize = 55, kDeadInset = 10, kDeadTop = 10;
inline constexpr float kLogoAboveBottom = 25;
inline constexpr float kHardcoreTop = 10, kHardcoreStageSize = 22, kHardcoreSize = 26;

inline constexpr float kCoverAlpha = 0.85f;
inline constexpr double kFadeMs = 400, kDropMs = 800;
inline constexpr float kFrameSize = 215, kClipSize = 195;
inline constexpr float kButtonGap = 5;
inline constexpr float kStripBeyond = 5, kStripAbove = 28;
inline constexpr float kInfoIn = 10, kInfoDown = 20, kInfoSize = 20, kInfoIconGap = 20, kInfoDimAlpha = 0.5f;
inline constexpr float kWindowTitleInset = 5, kWindowTitleAbove = 10;

inline constexpr float kShareShiftX = 50, kShareZoom = 0.8f;
inline constexpr float kShareInfoFromRight = 67.5f, kShareInfoY = 105, kShareInfoScale = 0.75f;

// The built-in moment: level 209, not held, not a drift death.
const deathData::DeathRecord& sampleRecord();

// The strip's list: the attempt's results with -1 for the level of the death.
std::vector<int> resultList();

// The names the recorded body sequence maps to on the figure (the hero's
// slow and fast variants of a twirl are the twirl).
std::string figureSequence(const std::string& bodySequence);

class DeathPreview : public engine::Group {
 public:
  void addToGUI(const engine::NodePtr& object);
  engine::GroupPtr getGroup() const;
  void destroy();
  // The close button's action (also the back key's).
  void close();
  // The share button's action.
  void share();
  bool isDestroyed() const { return destroyed_; }

  // ---- what it shows, for tests -------------------------------------------------------------
  deathData::DeathRecord record;
  bool usedSample = false, hardcore = false, tutorial = false;
  int stage = 1, run = 1, deaths = 0;
  std::vector<int> results;
  LevelBuilderPtr level;
  std::vector<LevelObjectPtr> posed;  // the level's objects as built, the hero included
  levelBackground::BackdropPtr background;
  backgroundManager::TileGridPtr tiles;
  engine::GroupPtr blocker, previewLayer, window, picture, panel, infoRow, effects, trail;
  engine::display::RectShapePtr cover, frame, band;
  engine::display::ContainerPtr clip, shot;
  menuButtons::MenuButtonPtr closeButton, shareButton;
  shareMap::ShareMapPtr panelStrip, windowStrip;
  engine::display::TextPtr dead, panelStage, panelHardcore, windowTitle, runLabel, runNumber, deathCount;
  engine::display::SpritePtr deathIcon, logo, traceHead;
  std::vector<engine::display::SpritePtr> glows, particles, trailParticles;
  std::vector<engine::display::LineShapePtr> trace;
  tumbitClone::TumbitClonePtr figure;
  double figureX = 0, figureY = 0, figureRotation = 0;
  std::string sequence;
  LevelObjectPtr wrecked;
  gamepad::GamepadPtr pad;
  std::string lastShareFile;  // the picture the last share saved (empty when it failed)

 private:
  friend std::shared_ptr<DeathPreview> create(std::function<void()> onClose);
  void build();
  void buildScene();
  void poseLevel();
  void drawEffects();
  void buildPanel();
  void buildWindow();
  void buildInfoRow();
  void placeLevel(float shiftX, float zoom);
  void installNavigation();
  void finish();

  std::function<void()> onClose_;
  bool destroyed_ = false, tweensPaused_ = false, closing_ = false;
  float infoHomeX_ = 0, infoHomeY_ = 0;
  float panelTextBottom_ = 0;  // the panel's strip's bottom (or "DEAD!"'s, without it)
};
using DeathPreviewPtr = std::shared_ptr<DeathPreview>;

// Builds the preview on top of the screen; the fade and the drop start.
DeathPreviewPtr create(std::function<void()> onClose = {});
// The preview alive now, or nullptr.
DeathPreviewPtr current();

// The scene "shareGameplayScene".
void defineScene();

}  // namespace shareGameplay
