// Pixels read back from a render target, and writing them as PNG or JPEG
// (SDL_image). Straight (not premultiplied) RGBA8, top row first: what an
// image file holds. A PNG keeps transparency where nothing was drawn; a
// JPEG has none (transparent areas come out black).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::display {

class Texture;

struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  bool empty() const { return width <= 0 || height <= 0; }
  // Out-of-range reads answer transparent black.
  std::array<uint8_t, 4> at(int x, int y) const;
};

// The frame last drawn by renderFrame(); empty before the first frame or
// without GL. A frame that went straight into the window is drawn again
// into the off-window frame target for this (the stage as it is now).
Pixels readPixels();
// Any render target (snapshot textures, captures).
Pixels readTexture(const Texture& target);

bool savePng(const Pixels& p, const std::string& path);
bool saveJpeg(const Pixels& p, const std::string& path, int quality = 90);
// By extension: ".jpg"/".jpeg" write JPEG, anything else PNG.
bool saveImage(const Pixels& p, const std::string& path);
// Reads an image file back (tests, tools); empty when it cannot.
Pixels loadPixels(const std::string& path);

}  // namespace engine::display
