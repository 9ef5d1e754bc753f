/*
 * Reads recipe text line by line into sections and layers, keeping each setting as the raw string
 * found after its equals sign. Pairs met before the first header collect in a defaults map, which
 * each new section copies and then overrides with its own pairs. Layers attach to the section
 * opened last, so order in the text matters. Key names and numbers are not checked by parseRecipe;
 * parseSweep is a separate step that turns one value into numbers.
 */
#include "recipe.h"

#include <cstdlib>
#include <sstream>

namespace sfx {
namespace {

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Splits at the first equals sign, so an empty value passes but an empty key fails. A repeated key
// replaces the earlier value, which is how sections override defaults.
bool parsePairs(std::istringstream& in, std::map<std::string, std::string>& into, std::string& error) {
  std::string word;
  while (in >> word) {
    size_t eq = word.find('=');
    if (eq == std::string::npos || eq == 0) {
      error = "expected key=value, got \"" + word + "\"";
      return false;
    }
    into[word.substr(0, eq)] = word.substr(eq + 1);
  }
  return true;
}

}  // namespace

// "1200>90" gives from 1200 and to 90; "440" gives 440 for both, so swept() is false. Empty text
// or trailing characters clear ok.
Sweep parseSweep(const std::string& text, bool& ok) {
  ok = true;
  size_t gt = text.find('>');
  char* end = nullptr;
  Sweep s;
  std::string a = text.substr(0, gt);
  s.from = std::strtod(a.c_str(), &end);
  if (end == a.c_str() || *end) ok = false;
  s.to = s.from;
  if (gt != std::string::npos) {
    std::string b = text.substr(gt + 1);
    s.to = std::strtod(b.c_str(), &end);
    if (end == b.c_str() || *end) ok = false;
  }
  return s;
}

// Appends to out without clearing it, so pass an empty Recipe; after a failure it may hold the
// sections read so far.
bool parseRecipe(const std::string& text, Recipe& out, std::string& error) {
  std::istringstream lines(text);
  std::string raw;
  std::map<std::string, std::string> defaults;
  int lineNo = 0;
  while (std::getline(lines, raw)) {
    ++lineNo;
    std::string line = raw;
    if (size_t hash = line.find('#'); hash != std::string::npos) line = line.substr(0, hash);
    line = trim(line);
    if (line.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    if (line.front() == '[') {
      if (line.back() != ']') return fail("a section header ends with ]");
      Section s;
      s.line = lineNo;
      s.values = defaults;
      std::istringstream names(line.substr(1, line.size() - 2));
      std::string n;
      while (names >> n) s.names.push_back(n);
      if (s.names.empty()) return fail("a section names at least one sound");
      out.sections.push_back(std::move(s));
      continue;
    }
    std::istringstream in(line);
    auto& target = out.sections.empty() ? defaults : out.sections.back().values;
    if (line.rfind("layer", 0) == 0) {
      if (out.sections.empty()) return fail("a layer belongs in a section");
      std::string kw;
      Layer layer;
      in >> kw >> layer.wave;
      if (!parsePairs(in, layer.values, error)) return fail(error);
      out.sections.back().layers.push_back(std::move(layer));
      continue;
    }
    if (!parsePairs(in, target, error)) return fail(error);
  }
  // Layers follow their header, so this check has to wait until the whole text is read.
  for (const auto& s : out.sections)
    if (s.layers.empty()) {
      error = "line " + std::to_string(s.line) + ": section has no layer";
      return false;
    }
  if (out.sections.empty()) {
    error = "no sections";
    return false;
  }
  return true;
}

}  // namespace sfx
