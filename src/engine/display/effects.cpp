/*
 * Checks effect definitions and keeps them as shared records in one map keyed by full name.
 * defineEffect stores a record only after every check has passed, so a refused definition leaves
 * an earlier one of that name in place. Removing effects just empties the map: objects that hold a
 * record keep it alive.
 */
#include "engine/display/effects.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "engine/core/log.h"
#include "engine/display/gl_internal.h"

namespace engine::display {
namespace {

// The transparent comparator lets find take a string_view without building a string.
std::map<std::string, std::shared_ptr<EffectRecord>, std::less<>>& registry() {
  static std::map<std::string, std::shared_ptr<EffectRecord>, std::less<>> r;
  return r;
}

// Parameter names are used inside the shader steps, so the prefixes of GLSL built-ins and of the
// wrapper's own variables are refused, for example "u_time".
bool isIdentifier(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  if (s.rfind("gl_", 0) == 0 || s.rfind("u_", 0) == 0 || s.rfind("a_", 0) == 0 || s.rfind("v_", 0) == 0) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// A dot is not allowed, so different category and name pairs cannot join into the same key.
bool isName(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
  });
}

}  // namespace

bool defineEffect(const EffectDef& def) {
  std::string full = def.fullName();
  auto bad = [&](const std::string& why) {
    log::printf("display: effect \"%s\" refused: %s", full.c_str(), why.c_str());
    return false;
  };
  if (!isName(def.category) || !isName(def.name)) return bad("category and name must be plain words");
  bool used[kMaxEffectParams] = {};
  for (size_t i = 0; i < def.params.size(); ++i) {
    const auto& p = def.params[i];
    if (!isIdentifier(p.name)) return bad("parameter \"" + p.name + "\" is not a usable identifier");
    if (p.index < 0 || p.index >= kMaxEffectParams) return bad("parameter \"" + p.name + "\" has slot out of range");
    if (used[p.index]) return bad("two parameters share slot " + std::to_string(p.index));
    used[p.index] = true;
    // Written as a negation so that a NaN bound is refused too; the clamp below needs ordered
    // bounds.
    if (!(p.minValue <= p.maxValue)) return bad("parameter \"" + p.name + "\" has min above max");
    for (size_t j = 0; j < i; ++j)
      if (def.params[j].name == p.name) return bad("parameter \"" + p.name + "\" given twice");
  }
  auto rec = std::make_shared<EffectRecord>();
  rec->def = def;
  rec->fullName = full;
  // setFillEffect copies defaults without clamping, so they must be in range here.
  for (auto& p : rec->def.params) p.defaultValue = std::clamp(p.defaultValue, p.minValue, p.maxValue);
  // Objects that already use an older definition keep it until they set
  // the effect again: their record is shared, never mutated.
  registry()[full] = std::move(rec);
  return true;
}

std::shared_ptr<const EffectRecord> findEffectRecord(std::string_view fullName) {
  auto& r = registry();
  auto it = r.find(fullName);
  return it == r.end() ? nullptr : it->second;
}

// The pointer is not owning: it can dangle once the effect is redefined or removed.
const EffectDef* findEffect(std::string_view fullName) {
  auto rec = findEffectRecord(fullName);
  return rec ? &rec->def : nullptr;
}

std::vector<std::string> effectNames() {
  std::vector<std::string> out;
  for (const auto& [k, v] : registry()) out.push_back(k);
  return out;
}

void removeAllEffects() { registry().clear(); }

}  // namespace engine::display
