// The sprite manager: loads the nine sprite sheets once at start-up and is
// the one place where the rest of the game finds a sheet's image and its
// frame index. Start-up calls spriteManager.init() after the colour schemes
// are set and before gameVars; nothing unloads or replaces a sheet later.
//
// For each sheet it holds the description unit (sprites/<name>.h) under the
// sheet's name and the display module's image sheet, made from
// "sprites/<name>.png" and that unit, under the name + "Spritesheet"
// (characterSprites' is characterSpriteSheet). Callers compose frame names
// and ask the unit, e.g.
//
//   auto n = spriteManager.objectSprites->getFrameIndex("platformLongLayer01");
//   display::newSprite(group, spriteManager.objectSpritesheet, {{"idle", {*n}}});
//
// Filters: the two interface sheets are loaded with linear filtering, the
// other seven with nearest, and the default filter is left at nearest, so
// images loaded afterwards are sampled nearest until someone changes it
// (the splash scene switches to linear before it loads its own sheet).
//
// Headless runs (no GL context) get the same fields: the image sheets carry
// the frame tables, and level objects measure frames exactly as in the game.
#pragma once
#include <memory>
#include <string_view>

#include "sprites/spriteSheetModule.h"

namespace engine::display {
class ImageSheet;
}

struct SpriteManager {
  using ImageSheetPtr = std::shared_ptr<engine::display::ImageSheet>;

  // Loads the nine sheets in the fixed order (see spriteManager.cpp). Safe to
  // call again: a second call reloads nothing.
  void init();
  bool isLoaded() const { return loaded; }

  const sprites::SpriteSheetModule* gameUiSprites = nullptr;
  ImageSheetPtr gameUiSpritesheet;
  const sprites::SpriteSheetModule* uiGameSprites = nullptr;
  ImageSheetPtr uiGameSpritesheet;
  const sprites::SpriteSheetModule* characterSprites = nullptr;
  ImageSheetPtr characterSpriteSheet;
  const sprites::SpriteSheetModule* playerSprites = nullptr;
  ImageSheetPtr playerSpritesheet;
  const sprites::SpriteSheetModule* nanoByteSprites = nullptr;
  ImageSheetPtr nanoByteSpritesheet;
  const sprites::SpriteSheetModule* objectSprites = nullptr;
  ImageSheetPtr objectSpritesheet;
  const sprites::SpriteSheetModule* uiNumberSprites = nullptr;
  ImageSheetPtr uiNumberSpritesheet;
  const sprites::SpriteSheetModule* signsAmbientSprites = nullptr;
  ImageSheetPtr signsAmbientSpritesheet;
  const sprites::SpriteSheetModule* consoleSprites = nullptr;
  ImageSheetPtr consoleSpritesheet;

  bool loaded = false;

  // Makes the display module's image sheet for a unit: its image file (the
  // engine picks @2x/@4x by content scale) and its frames converted to the
  // display frame table, in the unit's base content units. Used by init and
  // by the splash scene for its own sheet. Loads with the current default
  // texture filter.
  static ImageSheetPtr makeImageSheet(const sprites::SpriteSheetModule& unit);
};

// The manager's one instance. Callers only read its fields.
extern SpriteManager spriteManager;
