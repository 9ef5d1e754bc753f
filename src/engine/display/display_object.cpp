/*
 * Manages an object's optional effect and turns its fill into vertices and indices. Applying an
 * effect pairs the registry's shared record with a parameter array owned by this object, so two
 * objects using one effect keep separate values. Quads request their room through addGeometry,
 * which copies the record pointer and current values into the draw, then they fill in the
 * vertices.
 */
#include "engine/display/display_object.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine::display {

bool DisplayObject::setFillEffect(std::string_view fullName) {
  if (fullName.empty()) {
    effect_.reset();
    return true;
  }
  auto rec = findEffectRecord(fullName);
  if (!rec) {
    log::printf("display: no effect named \"%.*s\"", static_cast<int>(fullName.size()), fullName.data());
    effect_.reset();
    return false;
  }
  effect_ = std::make_unique<Effect>();
  effect_->record = rec;
  // Values are stored by slot, not by position in the list, and unclaimed slots stay 0. Applying
  // the same effect again also comes through here, so earlier setEffectParam values are lost.
  for (const auto& p : rec->def.params) effect_->params[p.index] = p.defaultValue;
  return true;
}

// The reference points into the held record or at a static empty string, so copy it before
// changing the effect.
const std::string& DisplayObject::fillEffect() const {
  static const std::string none;
  return effect_ ? effect_->record->fullName : none;
}

bool DisplayObject::setEffectParam(std::string_view name, float value) {
  if (!effect_) return false;
  for (const auto& p : effect_->record->def.params) {
    if (p.name != name) continue;
    // Clamping alone would let NaN through, because every comparison with it is false.
    if (!(value == value)) value = p.defaultValue;  // NaN
    effect_->params[p.index] = std::clamp(value, p.minValue, p.maxValue);
    return true;
  }
  return false;
}

float DisplayObject::effectParam(std::string_view name) const {
  if (!effect_) return 0;
  for (const auto& p : effect_->record->def.params)
    if (p.name == name) return effect_->params[p.index];
  return 0;
}

DrawList::Span DisplayObject::addGeometry(DrawList& out, int nv, int ni, const Texture* texture,
                                          const float texRect[4]) const {
  if (!effect_) return out.add(nv, ni, texture, blend_);
  DrawList::EffectDraw e;
  e.effect = effect_->record;
  std::copy(std::begin(effect_->params), std::end(effect_->params), e.params);
  std::copy(texRect, texRect + 4, e.texRect);
  return out.addWithEffect(nv, ni, texture, blend_, std::move(e));
}

void DisplayObject::emitQuad(DrawList& out, const Affine& t, float alpha, const engine::Rect& box,
                             const Texture* texture, const float uv[4], float gTop, float gBottom) const {
  auto s = addGeometry(out, 4, 6, texture, uv);
  // Untextured quads mark themselves, unless an effect wants the box's uv.
  float u[4];
  for (int k = 0; k < 4; ++k) u[k] = texture || effect_ ? uv[k] : kUntextured;
  float span = gBottom - gTop;
  // The box may cover just part of the gradient: with a range of 0 to 100 and a box from 25 to 75,
  // t0 is 0.25 and t1 is 0.75. An empty range falls back to the full 0 to 1.
  float t0 = span != 0 ? (box.yMin - gTop) / span : 0, t1 = span != 0 ? (box.yMax - gTop) / span : 1;
  uint32_t cTop = fillAt(t0, alpha), cBottom = gradient_ ? fillAt(t1, alpha) : cTop;
  Vec2 p0 = t.apply(box.xMin, box.yMin), p1 = t.apply(box.xMax, box.yMin), p2 = t.apply(box.xMax, box.yMax),
       p3 = t.apply(box.xMin, box.yMax);
  s.v[0] = {p0.x, p0.y, u[0], u[1], cTop};
  s.v[1] = {p1.x, p1.y, u[2], u[1], cTop};
  s.v[2] = {p2.x, p2.y, u[2], u[3], cBottom};
  s.v[3] = {p3.x, p3.y, u[0], u[3], cBottom};
  uint32_t b = s.base;
  s.i[0] = b;
  s.i[1] = b + 1;
  s.i[2] = b + 2;
  s.i[3] = b;
  s.i[4] = b + 2;
  s.i[5] = b + 3;
}

// Bypasses addGeometry so that the object's own effect, blend mode and fill cannot hide the
// marker; alpha still fades it.
void DisplayObject::emitPlaceholder(DrawList& out, const Affine& t, float alpha, const engine::Rect& box) const {
  auto s = out.add(4, 6, nullptr, BlendMode::normal);
  uint32_t c = packPremultiplied({1, 0, 1, 1}, alpha);
  Vec2 p[4] = {t.apply(box.xMin, box.yMin), t.apply(box.xMax, box.yMin), t.apply(box.xMax, box.yMax),
               t.apply(box.xMin, box.yMax)};
  for (int k = 0; k < 4; ++k) s.v[k] = {p[k].x, p[k].y, kUntextured, kUntextured, c};
  const uint32_t q[6] = {0, 1, 2, 0, 2, 3};
  for (int k = 0; k < 6; ++k) s.i[k] = s.base + q[k];
}

GroupPtr newGroup(const GroupPtr& parent) {
  auto g = Group::create();
  parentOrStage(parent)->insert(g);
  return g;
}

}  // namespace engine::display
