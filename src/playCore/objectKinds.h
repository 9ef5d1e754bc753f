// The names of every kind of level object, with the category and the
// description the developer object picker shows, and the short codes the
// compact developer export writes. Plain data with no builds, so the
// validator tool and the export can use it without the objects themselves;
// the catalogue (playCore/objectData.h) attaches the builds.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

namespace objectKinds {

struct Kind {
  std::string_view name, category, description;
};

// The 101 kinds, in the order the catalogue lists them.
const std::vector<Kind>& all();
const Kind* find(std::string_view name);

// "basics", "blocks", "specials", "killers", "big", "hide" (never offered by the picker).
const std::vector<std::string_view>& categories();

// Kind name -> short code of the compact export (115 codes; 14 name kinds
// the catalogue does not hold, such as "bumper").
struct Code {
  std::string_view kind, code;
};
const std::vector<Code>& codes();
std::optional<std::string_view> codeOf(std::string_view kind);

}  // namespace objectKinds
