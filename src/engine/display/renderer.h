// The renderer: the display tree becomes a DrawList (plain vectors of
// vertices, indices and commands, built without touching GL), and the
// DrawList is submitted to a render target in as few draw calls as the
// state changes allow.
//
// Batching: untextured geometry marks its vertices with u < 0 and ignores
// the bound texture, so shapes draw with whatever texture the batch already
// has bound. A new draw call
// starts only when a textured piece needs a different texture, the blend
// mode changes, a custom effect is used, or a clip/mask begins or ends.
// Many sprites of one sheet, shapes between them, and texts (which share a
// glyph atlas) therefore come out as a handful of calls.
//
// Clips (containers, also rotated) and image masks are stencil regions:
// entering one draws its area into the stencil buffer at the next level,
// leaving it draws the area again to step back. Masks are binary: a mask
// image's pixels lighter than mid grey show what they cover; the area
// outside the mask image is hidden.
//
// Coordinates: the DrawList holds content coordinates; the projection of
// the target maps them to pixels (screen: letterbox scale and origin of
// engine::screen).
#pragma once
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/node.h"
#include "engine/display/color.h"

namespace engine {
namespace display {
class Texture;
struct EffectRecord;
enum class BlendMode : uint8_t { normal, add, multiply, screen };
}  // namespace display

struct DrawVertex {
  float x, y;      // content coordinates
  float u, v;      // texture coordinates; u < 0: untextured (kUntextured)
  uint32_t color;  // premultiplied RGBA8 (see display::packPremultiplied)
};
// The texture coordinate of untextured vertices. One marker instead of an
// extra attribute: with a software rasteriser every varying costs setup
// time per triangle.
inline constexpr float kUntextured = -1.0f;

// An allocator whose resize() leaves new elements uninitialised: the draw
// list grows by spans that the caller fills at once, so zeroing them first
// would only write every vertex twice.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <class U>
  UninitializedAllocator(const UninitializedAllocator<U>&) {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
  }
};

class DrawList {
 public:
  template <class T>
  using Buffer = std::vector<T, UninitializedAllocator<T>>;
  enum class Kind : uint8_t { draw, pushClip, popClip };
  struct EffectDraw {
    std::shared_ptr<const display::EffectRecord> effect;
    float params[8] = {};
    float texRect[4] = {0, 0, 1, 1};  // u0, v0, u1, v1 of the object's texture area
  };
  struct Command {
    Kind kind = Kind::draw;
    display::BlendMode blend = display::BlendMode::normal;
    uint8_t stencil = 0;  // clip depth the command draws at (before the push for pushClip)
    const display::Texture* texture = nullptr;
    int effect = -1;  // index into effects()
    uint32_t firstIndex = 0, indexCount = 0;
  };
  // Room for `nv` vertices and `ni` indices; indices written are relative to
  // `base` (add base yourself: the pointer gives absolute indices).
  struct Span {
    DrawVertex* v;
    uint32_t* i;
    uint32_t base;
  };

  void clear();
  // Geometry drawn with `texture` (nullptr: untextured) and a blend mode.
  Span add(int nv, int ni, const display::Texture* texture, display::BlendMode blend = display::BlendMode::normal);
  // Geometry drawn through a custom effect (always its own draw call).
  Span addWithEffect(int nv, int ni, const display::Texture* texture, display::BlendMode blend, EffectDraw effect);
  // A stencil region (quad, corners in content space, in order around it).
  // With a mask texture, only its light pixels count (uv 0..1 across the quad).
  // false (and nothing pushed) when the depth limit is reached.
  bool pushClip(const Vec2 corners[4], const display::Texture* mask = nullptr);
  void popClip();
  int clipDepth() const { return depth_; }

  const Buffer<DrawVertex>& vertices() const { return vertices_; }
  const Buffer<uint32_t>& indices() const { return indices_; }
  const std::vector<Command>& commands() const { return commands_; }
  const std::vector<EffectDraw>& effects() const { return effects_; }
  // Draw calls submitting this list will issue.
  int drawCallCount() const { return static_cast<int>(commands_.size()); }

 private:
  Span grow(int nv, int ni);
  Buffer<DrawVertex> vertices_;
  Buffer<uint32_t> indices_;
  std::vector<Command> commands_;
  std::vector<EffectDraw> effects_;
  struct ClipEntry {
    uint32_t firstIndex, indexCount;
    const display::Texture* mask;
  };
  std::vector<ClipEntry> clipStack_;
  int depth_ = 0;
};

namespace display {

// Walks `root` (visible nodes, alpha multiplied down) and appends its draw
// commands. `parentToContent` is the transform of root's parent, `alpha`
// the alpha accumulated above root.
void buildDrawList(const Node& root, const Affine& parentToContent, float parentAlpha, DrawList& out);

// Draw calls issued by the last renderFrame() (snapshot redraws included).
int lastFrameDrawCalls();
// Whether the last renderFrame() drew straight into the window (no filter
// drawn, a window with a stencil of the screen's size) rather than into the
// off-window frame target that present() copies.
bool lastFrameDrawnIntoWindow();
// Draw calls issued since the last reset (any target).
long drawCallsTotal();
void resetDrawCallsTotal();

// On: every frame is drawn into the off-window frame target (and copied to
// the window by present()), never straight into the window, so a reader of
// every frame (a clip recorder) gets each one from readPixels() without the
// stage being drawn a second time. Off by default.
void setDrawIntoFrameTarget(bool on);
// One frame in `n` is drawn (1, the default: every frame). The others still
// walk the display tree into their draw list and dispatch sprite events, but
// send nothing to GL; readPixels() after such a frame draws the stage as it
// is now, so a reader always gets the current picture. For the headless
// tests on the software renderer, where drawing frames that nobody looks at
// is most of a test's time; a window never skips.
void setFrameDrawInterval(int n);

void setBackgroundColor(const Color& c);
Color backgroundColor();
// The plain bars either side of the picture when the window's aspect differs
// from the launched layout's (black unless the game sets one).
void setBarColor(const Color& c);
// Paints the bars of engine::screen's letter-box over a target of the
// drawable's size (the frame, a picture of the screen). Nothing when the
// picture fills the target.
void drawBars(Texture& target);

// A region of content space drawn into a render target (snapshots, saving).
// Clears the target to `clear` first. false without GL.
bool renderToTarget(const Node& root, const Affine& parentToContent, float parentAlpha, const engine::Rect& region,
                    Texture& target, const Color& clear = {0, 0, 0, 0});
// Submits a ready DrawList to a target covering `region`; answers the draw calls.
int submit(const DrawList& list, const engine::Rect& region, Texture& target, const Color* clear);

}  // namespace display
}  // namespace engine
