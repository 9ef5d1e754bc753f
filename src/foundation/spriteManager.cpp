#include "foundation/spriteManager.h"

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/display/window.h"
#include "engine/display/sheet.h"
#include "engine/display/texture.h"
#include "sprites/characterSprites.h"
#include "sprites/consoleSprites.h"
#include "sprites/gameUiSprites.h"
#include "sprites/nanoByteSprites.h"
#include "sprites/objectSprites.h"
#include "sprites/playerSprites.h"
#include "sprites/signsAmbientSprites.h"
#include "sprites/uiGameSprites.h"
#include "sprites/uiNumberSprites.h"

SpriteManager spriteManager;

namespace display = engine::display;

SpriteManager::ImageSheetPtr SpriteManager::makeImageSheet(const sprites::SpriteSheetModule& unit) {
  display::SheetOptions options;
  const sprites::SpriteSheet& sheet = unit.getSheet();
  options.frames.reserve(sheet.frames.size());
  options.names.reserve(sheet.frames.size());
  for (int n = 1; n <= unit.frameCount(); ++n) {
    const sprites::SpriteFrame& f = sheet.frames[n - 1];
    options.frames.push_back(
        {f.x, f.y, f.width, f.height, f.trimmed, f.sourceX, f.sourceY, f.sourceWidth, f.sourceHeight});
    options.names.emplace_back(unit.frameName(n));
  }
  options.sheetContentWidth = sheet.sheetContentWidth;
  options.sheetContentHeight = sheet.sheetContentHeight;
  // The display module picks the @2x/@4x picture for the screen and reads it
  // lazily, so a headless run keeps the table and never touches GL.
  auto imageSheet = display::ImageSheet::load(unit.imageFile(), std::move(options));
  if (!imageSheet) engine::log::printf("spriteManager: could not make the image sheet of %s", unit.imageFile().data());
  return imageSheet;
}

void SpriteManager::init() {
  if (loaded) return;
  using display::TextureFilter;

  // The nine pictures are decoded at once on worker threads and go up to
  // GL here; the sheets below then find them in the texture cache, so each
  // file is still read once. Kept alive until every sheet holds its own.
  std::vector<display::TexturePtr> decoded;
  if (display::hasGL()) {
    const float scale = engine::screen::current().scale;
    std::vector<display::Texture::LoadRequest> requests;
    auto add = [&](const sprites::SpriteSheetModule& unit, TextureFilter f) {
      requests.push_back({display::pickImageVariant(unit.imageFile(), scale).path, f, f});
    };
    add(sprites::gameUiSprites, TextureFilter::linear);
    add(sprites::uiGameSprites, TextureFilter::linear);
    for (const sprites::SpriteSheetModule* unit :
         {&sprites::characterSprites,
          &sprites::playerSprites,
          &sprites::nanoByteSprites,
          &sprites::objectSprites,
          &sprites::uiNumberSprites,
          &sprites::signsAmbientSprites,
          &sprites::consoleSprites})
      add(*unit, TextureFilter::nearest);
    decoded = display::Texture::loadAll(requests);
  }

  // The interface sheets are vector art: sampled linearly.
  display::setDefaultTextureFilter(TextureFilter::linear, TextureFilter::linear);
  gameUiSprites = &sprites::gameUiSprites;
  gameUiSpritesheet = makeImageSheet(*gameUiSprites);
  uiGameSprites = &sprites::uiGameSprites;
  uiGameSpritesheet = makeImageSheet(*uiGameSprites);

  // Everything else is pixel art, and stays nearest for whatever loads next.
  display::setDefaultTextureFilter(TextureFilter::nearest, TextureFilter::nearest);
  characterSprites = &sprites::characterSprites;
  characterSpriteSheet = makeImageSheet(*characterSprites);
  playerSprites = &sprites::playerSprites;
  playerSpritesheet = makeImageSheet(*playerSprites);
  nanoByteSprites = &sprites::nanoByteSprites;
  nanoByteSpritesheet = makeImageSheet(*nanoByteSprites);
  objectSprites = &sprites::objectSprites;
  objectSpritesheet = makeImageSheet(*objectSprites);
  uiNumberSprites = &sprites::uiNumberSprites;
  uiNumberSpritesheet = makeImageSheet(*uiNumberSprites);
  signsAmbientSprites = &sprites::signsAmbientSprites;
  signsAmbientSpritesheet = makeImageSheet(*signsAmbientSprites);
  consoleSprites = &sprites::consoleSprites;
  consoleSpritesheet = makeImageSheet(*consoleSprites);

  loaded = true;
}
