#include "engine/storage/json.h"

#include <charconv>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine::storage {
namespace {

using nlohmann::json;

// Deeper than any value the game builds; the writer and the reader share it,
// so whatever is written reads back.
constexpr int kMaxDepth = kMaxDecodeDepth;

void appendHex4(std::string& out, unsigned v) {
  static const char* digits = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += digits[(v >> shift) & 0xF];
}

// Length of the valid UTF-8 sequence starting at s[i], or 0 if it is not one.
size_t utf8Length(std::string_view s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  size_t n;
  unsigned cp;
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    unsigned char cc = byte(i + k);
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

void appendString(std::string& out, std::string_view s) {
  out += '"';
  size_t i = 0;
  while (i < s.size()) {
    // Plain printable ASCII, by far the most of any save, goes in as a run.
    size_t run = i;
    while (run < s.size()) {
      unsigned char r = static_cast<unsigned char>(s[run]);
      if (r < 0x20 || r >= 0x80 || r == '"' || r == '\\') break;
      ++run;
    }
    if (run > i) {
      out.append(s.data() + i, run - i);
      i = run;
      if (i == s.size()) break;
    }
    unsigned char c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"': out += "\\\""; ++i; continue;
      case '\\': out += "\\\\"; ++i; continue;
      case '\n': out += "\\n"; ++i; continue;
      case '\r': out += "\\r"; ++i; continue;
      case '\t': out += "\\t"; ++i; continue;
      case '\b': out += "\\b"; ++i; continue;
      case '\f': out += "\\f"; ++i; continue;
      default: break;
    }
    if (c < 0x20) {
      appendHex4(out, c);
      ++i;
      continue;
    }
    size_t n = utf8Length(s, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD
      ++i;
      continue;
    }
    out.append(s.substr(i, n));
    i += n;
  }
  out += '"';
}

void newline(std::string& out, int indent, int depth) {
  if (indent < 0) return;
  out += '\n';
  out.append(static_cast<size_t>(indent) * static_cast<size_t>(depth), ' ');
}

void encodeTo(std::string& out, const json& v, int indent, int depth, bool& tooDeep) {
  if (depth > kMaxDepth) {
    tooDeep = true;
    out += "null";
    return;
  }
  switch (v.type()) {
    case json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; return;
    case json::value_t::number_integer: out += std::to_string(v.get<json::number_integer_t>()); return;
    case json::value_t::number_unsigned: out += std::to_string(v.get<json::number_unsigned_t>()); return;
    case json::value_t::number_float: out += formatNumber(v.get<double>()); return;
    case json::value_t::string: appendString(out, v.get_ref<const json::string_t&>()); return;
    case json::value_t::array: {
      if (v.empty()) {
        out += "[]";
        return;
      }
      out += '[';
      bool first = true;
      for (const auto& item : v) {
        if (!first) out += ',';
        first = false;
        newline(out, indent, depth + 1);
        encodeTo(out, item, indent, depth + 1, tooDeep);
      }
      newline(out, indent, depth);
      out += ']';
      return;
    }
    case json::value_t::object: {
      if (v.empty()) {
        out += "{}";
        return;
      }
      out += '{';
      bool first = true;
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out += ',';
        first = false;
        newline(out, indent, depth + 1);
        appendString(out, it.key());
        out += indent < 0 ? ":" : ": ";
        encodeTo(out, it.value(), indent, depth + 1, tooDeep);
      }
      newline(out, indent, depth);
      out += '}';
      return;
    }
    case json::value_t::null:
    case json::value_t::binary:
    case json::value_t::discarded:
      out += "null";
      return;
  }
  out += "null";
}

}  // namespace

namespace {
// Below 2^53 every whole double is exact.
bool exactWhole(double v) { return v == std::trunc(v) && std::fabs(v) < 9007199254740992.0; }
}  // namespace

std::string formatNumber(double value) {
  if (!std::isfinite(value)) return "null";
  // All the digits of a whole number (and "0" for -0, which has no use in
  // saved data).
  if (exactWhole(value)) return std::to_string(static_cast<long long>(value));
  // to_chars, not printf: the text must not follow the C locale's decimal
  // point.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  if (res.ec != std::errc()) return "null";
  // Rounding to 15 digits may land on a whole number (3143445189395229.5
  // gives 3.14344518939523e+15); write it as the whole number it now is, so
  // that reading it back and writing it again gives the same text.
  double rounded = 0;
  auto back = std::from_chars(buf, res.ptr, rounded);
  if (back.ec == std::errc() && exactWhole(rounded)) return std::to_string(static_cast<long long>(rounded));
  return std::string(buf, res.ptr);
}

std::string encodeJson(const json& value, int indent) {
  std::string out;
  bool tooDeep = false;
  encodeTo(out, value, indent, 0, tooDeep);
  if (tooDeep) log::printf("storage: a JSON value nested deeper than %d levels was cut off", kMaxDepth);
  return out;
}

void appendJson(std::string& out, const json& value) {
  bool tooDeep = false;
  encodeTo(out, value, -1, 0, tooDeep);
  if (tooDeep) log::printf("storage: a JSON value nested deeper than %d levels was cut off", kMaxDepth);
}

void appendJsonString(std::string& out, std::string_view text) { appendString(out, text); }

namespace {

// Builds the value as the library's own reader does, and counts the depth on
// the way. The library's filtering reader (parse with a callback) rescans the
// whole parent each time a child closes, which makes a text of many small
// objects take time as the square of its length; this one does a constant
// amount of work per token.
class BoundedBuilder {
 public:
  json root;
  bool tooDeep = false;
  std::string error;

  bool null() { return put(nullptr); }
  bool boolean(bool v) { return put(v); }
  bool number_integer(json::number_integer_t v) { return put(v); }
  bool number_unsigned(json::number_unsigned_t v) { return put(v); }
  bool number_float(json::number_float_t v, const json::string_t&) { return put(v); }
  bool string(json::string_t& v) { return put(std::move(v)); }
  bool binary(json::binary_t& v) { return put(json::binary(std::move(v))); }
  bool start_object(std::size_t) { return open(json::value_t::object); }
  bool start_array(std::size_t) { return open(json::value_t::array); }
  bool key(json::string_t& k) {
    // A repeated name keeps the later value, as the library's reader does.
    member_ = &(*open_.back())[k];
    return true;
  }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    error = e.what();
    return false;
  }

 private:
  // The open arrays and objects, outermost first. Only the innermost one
  // grows, so the pointers to the others stay valid.
  std::vector<json*> open_;
  json* member_ = nullptr;  // where the next value of the innermost object goes

  json* place(json&& v) {
    if (open_.empty()) {
      root = std::move(v);
      return &root;
    }
    json& parent = *open_.back();
    if (parent.is_array()) {
      parent.get_ref<json::array_t&>().push_back(std::move(v));
      return &parent.get_ref<json::array_t&>().back();
    }
    *member_ = std::move(v);
    return member_;
  }
  bool put(json&& v) {
    place(std::move(v));
    return true;
  }
  bool open(json::value_t type) {
    // Same count as before: a value inside more than the limit of others.
    if (open_.size() > static_cast<size_t>(kMaxDecodeDepth)) {
      tooDeep = true;
      return false;
    }
    open_.push_back(place(json(type)));
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }
};

}  // namespace

std::optional<json> decodeJson(std::string_view text, std::string* error) {
  BoundedBuilder builder;
  try {
    if (json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, /*strict=*/true,
                        /*ignore_comments=*/false))
      return std::move(builder.root);
    if (error)
      *error = builder.tooDeep ? "nested deeper than " + std::to_string(kMaxDecodeDepth) + " levels" : builder.error;
  } catch (const std::exception& e) {
    // Out of memory on a huge text, for instance.
    if (error) *error = e.what();
  }
  return std::nullopt;
}

}  // namespace engine::storage
