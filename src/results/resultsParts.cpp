/*
 * Builds the backdrop and the top buttons for an overlay, wires them into a controller map, and
 * handles sound, the way out and the back key. An overlay makes the backdrop and buttons first,
 * since navigate takes both. Sounds and leaving each try a replaceable function before the
 * built-in path. The back key is one global slot, so the key stored there carries its owner, which
 * decides whether it may run or be cleared.
 */
#include "results/resultsParts.h"

#include "engine/core/stage.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/sounds.h"
#include "frontEnd/uiParts.h"
#include "levelObjects/levelObject.h"
#include "playServices/gameLogic.h"
#include "playCore/runFlow.h"

namespace results {
namespace {

SoundPlayer g_player;

constexpr float kAndroidScale = 1.2f;

}  // namespace

void setSoundPlayer(SoundPlayer player) { g_player = std::move(player); }

void play(std::string_view name) {
  // Called through a copy, so a player that replaces g_player while it runs doesn't destroy the
  // function being executed.
  if (auto p = g_player) {
    p(name);
    return;
  }
  sounds::play(name);
}

bool standing(const engine::NodePtr& node) {
  if (!node || node->isRemoved()) return false;
  const auto stage = engine::stage();
  for (auto p = node->parent(); p; p = p->parent()) {
    if (p == stage) return true;
    if (p->isRemoved()) return false;
  }
  // Reached when no stage was found above: a detached chain gives false, and only the stage itself
  // gives true.
  return node == stage;
}

BackdropPtr newBackdrop(const engine::GroupPtr& parent, std::string_view colorKey, float alpha) {
  auto b = std::make_shared<Backdrop>();
  if (parent) parent->insert(b);
  // At 1.2 a screen 480 wide gets a rectangle of 576, 48 beyond each side.
  const float scale = globals::Platform.android ? kAndroidScale : 1;
  b->rect = engine::display::newRect(b, float(globals::C.x), float(globals::C.y), float(globals::W) * scale,
                                     float(globals::H) * scale);
  uiParts::tintUI(b->rect, colorKey, 1);
  b->rect->setAlpha(alpha);
  return b;
}

TopButtons topButtons(const engine::GroupPtr& parent, std::function<void()> onMenu, bool tutorial,
                      std::function<void()> onReplay, std::function<void()> onShare) {
  TopButtons t;
  const float margin = float(gameVars.buttonMargin);
  const float half = menuButtons::kSize / 2;
  const float y = float(globals::SA.TL.y) + margin + half;
  t.menu = menuButtons::create({.sprite = "buttonMenu", .fnc = std::move(onMenu)});
  parent->insert(t.menu);
  t.menu->setPosition(float(globals::SA.TL.x) + margin + half, y);
  // Asked before the move below, after which the function can't be relied on to tell.
  const bool replays = bool(onReplay);
  t.replay = menuButtons::create({.sprite = "buttonReplay", .fnc = std::move(onReplay)});
  parent->insert(t.replay);
  t.replay->setPosition(float(globals::SA.TR.x) - margin - half, y);
  const bool shares = bool(onShare);
  t.share = menuButtons::create({.sprite = "buttonShare", .fnc = std::move(onShare)});
  parent->insert(t.share);
  // Measured from the replay button, which must already be placed.
  t.share->setPosition(t.replay->x() - menuButtons::kSize - margin, y);
  for (const auto& b : {t.share, t.replay}) {
    if (b == t.share ? !shares : !replays) {
      b->disabled = true;
      b->setAlpha(kDisabledAlpha);
    }
    if (tutorial) b->setVisible(false);
  }
  return t;
}

float restingAlpha(const menuButtons::MenuButtonPtr& button) {
  return button && button->disabled ? kDisabledAlpha : 1.0f;
}

void navigate(gamepad::Gamepad& pad, const engine::NodePtr& backdrop, const TopButtons& buttons) {
  using gamepad::NavigationEntry;
  const engine::NodePtr back = backdrop, menu = buttons.menu, share = buttons.share, replay = buttons.replay;
  // Each entry reads: node, up, right, down, left.
  pad.setNavigation({NavigationEntry{back, menu, back, back, back}, NavigationEntry{menu, back, share, back, replay},
                     NavigationEntry{share, back, replay, back, menu}, NavigationEntry{replay, back, menu, back, share}},
                    1);
}

void leaveToMenu(std::function<void()> beforeLeave) {
  if (auto hook = gameLogic.backToMenu) {
    hook(0, std::move(beforeLeave));
    return;
  }
  runFlow::backToMenu(0, std::move(beforeLeave));
}

void BackKey::operator()() const {
  // Clearing the global slot can destroy this very object, so the owner and the function are
  // copied out first and no member is touched afterwards. The locked owner also stays alive while
  // f runs.
  auto alive = owner.lock();
  auto f = fn;
  globals::backButtonFunction = nullptr;
  if (alive && f) f();
}

void installBackKey(const std::shared_ptr<void>& owner, std::function<void()> fn) {
  globals::backButtonFunction = BackKey{owner, std::move(fn)};
}

void clearBackKey(const void* owner) {
  // A back key of another type gives null here and is left alone.
  auto* key = globals::backButtonFunction.target<BackKey>();
  if (!key) return;
  auto alive = key->owner.lock();
  // An expired owner counts as a match, because its key can no longer do anything. This also
  // covers a call from the owner's destructor, when the weak pointer has already expired.
  if (!alive || alive.get() == owner) globals::backButtonFunction = nullptr;
}

}  // namespace results
