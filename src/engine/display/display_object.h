// Base of the display module's drawable leaves (shapes, text, images,
// sprites, snapshots): fill colour (a tint for anything textured), an
// optional vertical two-colour gradient, a blend mode and an optional
// custom effect on the fill.
//
// Factories: every newX(parent, ...) inserts the new object into `parent`,
// or into engine::stage() when parent is null, as game code expects of a
// display object made without a group.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/node.h"
#include "engine/core/stage.h"
#include "engine/display/color.h"
#include "engine/display/effects.h"
#include "engine/display/renderer.h"

namespace engine::display {

class Texture;

class DisplayObject : public Node {
 public:
  void setFillColor(const Color& c) {
    fill_ = c;
    gradient_ = false;
  }
  void setFillColor(float r, float g, float b, float a = 1) { setFillColor(Color{r, g, b, a}); }
  Color fillColor() const { return fill_; }
  // Vertical gradient: `top` at the top edge of the object's box, `bottom`
  // at its bottom edge.
  void setFillGradient(const Color& top, const Color& bottom) {
    fill_ = top;
    fillBottom_ = bottom;
    gradient_ = true;
  }
  bool hasGradient() const { return gradient_; }
  Color gradientBottom() const { return gradient_ ? fillBottom_ : fill_; }

  void setBlendMode(BlendMode m) { blend_ = m; }
  BlendMode blendMode() const { return blend_; }

  // Applies a registered effect ("filter.name") to the fill; "" removes it.
  // false (and a log line) for an unknown effect, which leaves none applied.
  bool setFillEffect(std::string_view fullName);
  const std::string& fillEffect() const;
  // Sets a parameter of the applied effect, clamped to its range; false when
  // there is no effect or it has no such parameter.
  bool setEffectParam(std::string_view name, float value);
  float effectParam(std::string_view name) const;

 protected:
  // Packed fill colour at fraction t (0 top .. 1 bottom) of the box.
  uint32_t fillAt(float t, float alpha) const {
    return packPremultiplied(gradient_ ? lerp(fill_, fillBottom_, t) : fill_, alpha);
  }
  // Room for geometry with this object's blend mode and effect (when one is
  // applied). `texRect` is the object's area of the texture, for effects.
  DrawList::Span addGeometry(DrawList& out, int nv, int ni, const Texture* texture, const float texRect[4]) const;
  // A textured quad for the local rectangle `box`, sampling `uv` (u0 v0 u1 v1),
  // with the gradient measured across `gradientBox` (y range).
  void emitQuad(DrawList& out, const Affine& t, float alpha, const engine::Rect& box, const Texture* texture,
                const float uv[4], float gradientTop, float gradientBottom) const;

  // Missing art must be seen and never crash: a flat magenta box.
  void emitPlaceholder(DrawList& out, const Affine& t, float alpha, const engine::Rect& box) const;

  Color fill_{1, 1, 1, 1};
  Color fillBottom_{1, 1, 1, 1};
  bool gradient_ = false;
  BlendMode blend_ = BlendMode::normal;
  struct Effect {
    std::shared_ptr<const EffectRecord> record;
    float params[kMaxEffectParams] = {};
  };
  std::unique_ptr<Effect> effect_;
};

// The parent a factory inserts into.
inline GroupPtr parentOrStage(const GroupPtr& parent) { return parent ? parent : stage(); }

// A plain group, inserted like every display object.
GroupPtr newGroup(const GroupPtr& parent);

}  // namespace engine::display
