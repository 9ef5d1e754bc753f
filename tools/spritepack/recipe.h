// A sheet recipe: a Lua script in assets/sprites/ that declares the sheet and
// its frames, each frame with its full-box size and a drawing function. The
// drawing functions call a small cairo-backed vocabulary (see recipe.cpp and
// docs/sprites.md) in base content units; the tool runs them once per
// output scale.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct lua_State;

namespace spritepack {

// Premultiplied ARGB32 pixels, row-major, no padding between rows.
struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> px;
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
};

struct FrameDecl {
  std::string name;
  int width = 0, height = 0;  // full box, base units
  int drawRef = -1;           // Lua registry reference of the drawing function
  bool smooth = false;        // pixel sheets: draw this frame natively at every scale
};

// A tinted composite shown on contact sheets only (layers drawn in order).
struct Preview {
  std::string title;
  std::vector<std::pair<std::string, uint32_t>> layers;  // frame name, 0xRRGGBB
};

class Recipe {
 public:
  Recipe() = default;
  ~Recipe();
  Recipe(const Recipe&) = delete;
  Recipe& operator=(const Recipe&) = delete;

  // Runs the script; false (with a message on stderr) on any error.
  bool load(const std::string& path, const std::string& libDir);

  // Renders one frame at an integer scale. Pixel-style sheets draw at the
  // base size without antialiasing and enlarge by pixel replication, so every
  // scale shows the same crisp pixels; vector sheets draw natively.
  bool render(const FrameDecl& f, int scale, Image& out);

  std::string name;           // sheet name, as declared
  std::string style = "pixel";  // "pixel" or "vector"
  std::string folder = "sprites";
  int padding = 1;
  std::vector<FrameDecl> frames;
  std::vector<Preview> previews;

 private:
  lua_State* L_ = nullptr;
};

}  // namespace spritepack
