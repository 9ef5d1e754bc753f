/*
 * Walks a decoded shape file once, gathering line starts from filled shapes into one flat list,
 * then takes its centre.
 */
#include "playServices/shapeConverter.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace shapeConverter {

Converted convertFrom(const nlohmann::json& file) {
  Converted out;
  if (!file.is_array()) return out;
  for (const auto& shape : file) {
    if (!shape.is_array()) continue;
    bool filled = false;
    for (const auto& e : shape) {
      if (!e.is_object()) continue;
      // Set before the line is looked at, so a line in the same element as the first fill counts.
      // For line A, fill with line B, then line C, the starts of B and C are kept.
      if (e.contains("fill")) filled = true;
      auto it = e.find("line");
      if (!filled || it == e.end() || !it->is_array() || it->size() != 4) continue;
      const auto& a = (*it)[0];
      const auto& b = (*it)[1];
      if (!a.is_number() || !b.is_number() || !std::isfinite(a.get<double>()) || !std::isfinite(b.get<double>()))
        continue;
      out.poly.push_back(a.get<double>());
      out.poly.push_back(b.get<double>());
    }
  }
  // An empty polygon has no centre, so the field stays absent.
  if (!out.poly.empty()) out.center = helperFunctions::getCenterOfPolygon(out.poly);
  return out;
}

Converted convert(const std::string& file) {
  auto table = helperFunctions::loadTable(file);
  return table ? convertFrom(*table) : Converted{};
}

}  // namespace shapeConverter
