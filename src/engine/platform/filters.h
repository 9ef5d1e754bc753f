// The registry of screen filters: custom effects the game defines once at
// start-up (a name, up to four numeric parameters, a vertex and a pixel step
// in GLSL ES) and later applies to display objects by name. This unit keeps
// and checks the game's definitions and hands each one to the display's
// effect registry (engine/display/effects.h, when the display is built in),
// whose renderer compiles it when it is first drawn, so registering needs no
// GL. The steps follow that header's conventions: vec2 vertexStep(vec2) and
// vec4 fragmentStep(vec2 uv), with sampleInput(), u_time and the parameters
// by name.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine::platform {

struct FilterParam {
  std::string name;
  float defaultValue = 0, minValue = 0, maxValue = 1;
  int index = 0;  // the slot the shader reads it from, 0..3
};

struct FilterDefinition {
  std::string category = "filter";
  std::string name;
  bool timeDependent = false;  // the pixel step reads the time in seconds
  std::vector<FilterParam> params;
  std::string vertexSource;    // may be empty: the renderer's pass-through
  std::string fragmentSource;
};

inline constexpr int kMaxFilterParams = 4;

// Checks the definition: a name, a pixel step, at most four parameters with
// distinct names and slots in 0..3, each with min <= default <= max. Answers
// the reason it is refused, or "" when it is fine.
std::string checkFilter(const FilterDefinition& def);

// Registers (or replaces, with a log line) the definition under
// "<category>.<name>". A refused definition is logged and false is returned.
bool registerFilter(const FilterDefinition& def);
// By full name ("filter.crt") or by plain name when that is unambiguous.
const FilterDefinition* findFilter(std::string_view name);
// Full names in registration order.
std::vector<std::string> registeredFilters();
void clearFilters();

}  // namespace engine::platform
