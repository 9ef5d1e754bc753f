// JSON text for saves, recordings, exports and network answers.
//
// Values are nlohmann::json. Encoding is our own writer rather than dump():
//   - numbers are written the way the game's data has always been written:
//     at most 15 significant digits, in the shortest form that reads back to
//     the same 15 digits, and whole numbers without a fraction. So
//     3.7 + 0.1 (3.8000000000000003 in binary) is "3.8", 4.0 is "4",
//     0.1 + 0.2 is "0.3", 1e21 is "1e+21". Fifteen digits is DBL_DIG: text
//     written this way reads back to a double that writes the same text
//     again, which the stores' integrity hashes rely on.
//   - whole numbers below 2^53 are written exactly ("9007199254740991").
//   - NaN and infinities have no JSON form and are written as null.
//   - invalid UTF-8 in a text is replaced by U+FFFD, so whatever we write
//     we can read back (dump() would throw instead).
//   - object members come out sorted by name, so equal values give equal text.
// Nothing here throws to the caller.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine::storage {

// `indent` < 0: compact, one line. Otherwise that many spaces per level.
std::string encodeJson(const nlohmann::json& value, int indent = -1);
// nullopt when the text is not one JSON value; `error` then says why. The
// text "null" decodes to a null value, not to nullopt.
//
// Text from outside (saves, level texts, server answers) can nest anything:
// an array or object inside more than kMaxDecodeDepth others is refused
// while it is read, so no reader that walks a value recursively can run out
// of stack on it. The writer cuts off at the same depth.
inline constexpr int kMaxDecodeDepth = 512;
std::optional<nlohmann::json> decodeJson(std::string_view text, std::string* error = nullptr);
// One number as encodeJson() writes it ("null" for NaN and infinities).
std::string formatNumber(double value);

// Compact encodeJson() of a value, or a text as a JSON string, appended to
// `out`: for writers that stream a large document without building it.
void appendJson(std::string& out, const nlohmann::json& value);
void appendJsonString(std::string& out, std::string_view text);

}  // namespace engine::storage
