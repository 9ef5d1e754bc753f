// shapemirror: writes the mirrored twin of a big island shape file, the
// island seen in a mirror standing on its left or right (every x negated;
// a rectangle, given by its top-left corner, keeps its width and so starts
// at -(x + width)). Everything else is copied as it is.
//
//   shapemirror bigShape01.json bigShape01m.json
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

bool mirror(json& file) {
  if (!file.is_array()) return false;
  for (auto& shape : file) {
    if (!shape.is_array()) return false;
    for (auto& e : shape) {
      if (!e.is_object()) return false;
      auto negate = [](json& v) { v = -v.get<double>(); };
      if (auto it = e.find("line"); it != e.end()) {
        if (!it->is_array() || it->size() != 4 || !(*it)[0].is_number() || !(*it)[2].is_number()) return false;
        negate((*it)[0]);
        negate((*it)[2]);
      }
      if (auto it = e.find("circle"); it != e.end()) {
        if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number()) return false;
        negate((*it)[0]);
      }
      if (auto it = e.find("rect"); it != e.end()) {
        if (!it->is_array() || it->size() != 4 || !(*it)[0].is_number() || !(*it)[2].is_number()) return false;
        (*it)[0] = -((*it)[0].get<double>() + (*it)[2].get<double>());
      }
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: shapemirror in.json out.json\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  json file = json::parse(in, nullptr, false);
  if (file.is_discarded() || !mirror(file)) {
    std::fprintf(stderr, "shapemirror: %s is not a shape file\n", argv[1]);
    return 1;
  }
  std::ostringstream text;
  text << "[\n";
  for (size_t s = 0; s < file.size(); ++s) {
    text << "  [\n";
    for (size_t i = 0; i < file[s].size(); ++i) text << "    " << file[s][i].dump() << (i + 1 < file[s].size() ? ",\n" : "\n");
    text << "  ]" << (s + 1 < file.size() ? ",\n" : "\n");
  }
  text << "]\n";
  std::ofstream out(argv[2]);
  out << text.str();
  return out ? 0 : 1;
}
