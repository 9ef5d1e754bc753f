/*
 * Keeps the list of screen filters and passes accepted ones on to the display when that is built
 * in. Registration checks the definition, offers it to the display and only then stores it, so a
 * refusal at either step leaves the list unchanged. Lookups read this list alone, by full or plain
 * name.
 */
#include "engine/platform/filters.h"

#include <cmath>
#include <deque>

#include "engine/core/log.h"

#if defined(TUMBIT_PLATFORM_WITH_DISPLAY) && __has_include("engine/display/effects.h")
#include "engine/display/effects.h"
#define TUMBIT_FILTERS_DISPLAY 1
#endif

namespace engine::platform {
namespace {
// A deque keeps pointers handed out by findFilter valid while more register.
std::deque<FilterDefinition> g_filters;

std::string fullName(const FilterDefinition& d) { return d.category + "." + d.name; }

// The renderer's registry is where objects look effects up when drawing.
bool handToDisplay(const FilterDefinition& d) {
#ifdef TUMBIT_FILTERS_DISPLAY
  display::EffectDef e;
  e.category = d.category;
  e.name = d.name;
  e.vertexStep = d.vertexSource;
  e.fragmentStep = d.fragmentSource;
  e.timeDependent = d.timeDependent;
  for (const auto& p : d.params) e.params.push_back({p.name, p.defaultValue, p.minValue, p.maxValue, p.index});
  return display::defineEffect(e);
#else
  (void)d;
  return true;
#endif
}
}  // namespace

std::string checkFilter(const FilterDefinition& def) {
  if (def.name.empty()) return "no name";
  if (def.category.empty()) return "no category";
  if (def.fragmentSource.empty()) return "no pixel step";
  if (def.params.size() > static_cast<size_t>(kMaxFilterParams)) return "more than four parameters";
  bool used[kMaxFilterParams] = {};
  for (size_t i = 0; i < def.params.size(); ++i) {
    const auto& p = def.params[i];
    if (p.name.empty()) return "a parameter has no name";
    // The range test has to come before used[] is indexed. Two parameters both on slot 0 pass it
    // and are caught by the next test.
    if (p.index < 0 || p.index >= kMaxFilterParams) return "parameter " + p.name + " has slot out of 0..3";
    if (used[p.index]) return "two parameters share slot " + std::to_string(p.index);
    used[p.index] = true;
    for (size_t j = 0; j < i; ++j)
      if (def.params[j].name == p.name) return "parameter " + p.name + " is defined twice";
    // Comparisons with NaN are false, so a NaN would slip through the range test below if it were
    // not refused here.
    if (!std::isfinite(p.minValue) || !std::isfinite(p.maxValue) || !std::isfinite(p.defaultValue))
      return "parameter " + p.name + " is not a number";
    if (p.minValue > p.maxValue || p.defaultValue < p.minValue || p.defaultValue > p.maxValue)
      return "parameter " + p.name + " has its default outside its range";
  }
  return "";
}

bool registerFilter(const FilterDefinition& def) {
  std::string why = checkFilter(def);
  if (!why.empty()) {
    log::printf("platform: filter '%s' refused: %s", def.name.c_str(), why.c_str());
    return false;
  }
  // The display is asked before the list is touched, so when it refuses a replacement, the earlier
  // definition stays findable.
  if (!handToDisplay(def)) {
    log::printf("platform: filter '%s' refused by the display", def.name.c_str());
    return false;
  }
  std::string full = fullName(def);
  // Replacing in place keeps the filter's position in the order, and pointers from findFilter()
  // stay valid but now show the new definition.
  for (auto& d : g_filters) {
    if (fullName(d) == full) {
      log::printf("platform: filter %s registered again; the new definition replaces it", full.c_str());
      d = def;
      return true;
    }
  }
  g_filters.push_back(def);
  return true;
}

// A full-name match wins at once; a plain name counts only if exactly one filter has it. With
// "filter.crt" and "wipe.crt" registered, "crt" gives nullptr while "filter.crt" is found.
const FilterDefinition* findFilter(std::string_view name) {
  const FilterDefinition* plain = nullptr;
  int plainCount = 0;
  for (const auto& d : g_filters) {
    if (fullName(d) == name) return &d;
    if (d.name == name) {
      plain = &d;
      ++plainCount;
    }
  }
  return plainCount == 1 ? plain : nullptr;
}

std::vector<std::string> registeredFilters() {
  std::vector<std::string> out;
  for (const auto& d : g_filters) out.push_back(fullName(d));
  return out;
}

// Ends the life of every definition handed out by findFilter(). Only this list is emptied; the
// display is not told.
void clearFilters() { g_filters.clear(); }

}  // namespace engine::platform
