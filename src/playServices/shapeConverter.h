// shapeConverter: a shape file (shapeGenerator.h for the form) reduced to one
// flat polygon: the start point of every line that comes in its shape at or
// after that shape's first fill, over all shapes in order, and the centre of
// their bounding box. Colours play no part. No screen uses it yet; it is the
// quick way to an island's filled outline for tools and tests.
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "foundation/helperFunctions.h"

namespace shapeConverter {

struct Converted {
  FlatList poly;                // x1, y1, x2, y2, ...
  std::optional<Point> center;  // absent when poly is empty
};

// A file of the resource folder; a missing one gives an empty poly.
Converted convert(const std::string& file);
// The same from a decoded file; elements of the wrong form are passed over.
Converted convertFrom(const nlohmann::json& file);

}  // namespace shapeConverter
