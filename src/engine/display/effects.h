// Custom filter effects: a registry of named effects, each a vertex step
// and a fragment step in GLSL ES 3.00 with named numeric parameters. The
// renderer compiles an effect the first time something draws with it; an
// effect that fails to compile logs once and the objects using it draw
// with their plain fill.
//
// What the steps are given (the renderer wraps them in its own program):
//   vertex step:   vec2 vertexStep(vec2 position)   content coordinates in, out
//   fragment step: vec4 fragmentStep(vec2 uv)       uv 0..1 across the object;
//                  answers a premultiplied colour
//   vec4 sampleInput(vec2 uv)   the object's own fill at uv (texture x tint)
//   float u_time                seconds of engine time (when timeDependent)
//   float u_contentScale        device pixels per content pixel
//   each parameter by its name  (a float, from the object or the default)
// An empty step stands for the identity (position unchanged / sampleInput(uv)).
//
// Effects apply to the fill of shapes, images, sprites and snapshots (a
// stroke stays plain; texts ignore effects). To filter a whole layer, draw
// it into a snapshot and apply the effect to the snapshot.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::display {

struct EffectParam {
  std::string name;
  float defaultValue = 0, minValue = 0, maxValue = 1;
  int index = 0;  // slot 0..7
};

struct EffectDef {
  std::string category = "filter";
  std::string name;
  std::string vertexStep;
  std::string fragmentStep;
  std::vector<EffectParam> params;
  bool timeDependent = false;
  // "category.name", the key objects use.
  std::string fullName() const { return category + "." + name; }
};

inline constexpr int kMaxEffectParams = 8;

// Registers (or replaces) an effect. false and a log line when the
// definition is malformed (bad names, slots out of range, duplicates).
bool defineEffect(const EffectDef& def);
// nullptr when unknown.
const EffectDef* findEffect(std::string_view fullName);
std::vector<std::string> effectNames();
void removeAllEffects();

// Compiles now (normally done on first draw). false when the effect is
// unknown, does not compile, or there is no GL context.
bool compileEffect(std::string_view fullName);

// The registry's record of one effect, shared with the renderer.
struct EffectRecord {
  EffectDef def;
  std::string fullName;
  // Compile state, kept by the renderer per GL context.
  mutable unsigned long generation = 0;
  mutable unsigned program = 0;
  mutable bool failed = false;
  mutable int proj = -1, tex = -1, time = -1, params = -1, texRect = -1, contentScale = -1, textured = -1;
};
std::shared_ptr<const EffectRecord> findEffectRecord(std::string_view fullName);

}  // namespace engine::display
