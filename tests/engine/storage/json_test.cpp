/*
 * Pins down the text that stored values are written as and how it is read back. encodeJson() and
 * formatNumber() must give short text that stays the same after a round trip, because the stores
 * hash it. decodeJson() returns an empty optional and a message instead of throwing, and both
 * directions are bounded in nesting. The library's own parser serves as the reference for what a
 * decoded value should be.
 */
#include "engine/storage/json.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

#include <nlohmann/json.hpp>

using engine::storage::decodeJson;
using engine::storage::encodeJson;
using engine::storage::formatNumber;
using nlohmann::json;

TEST(JsonNumbers, WrittenShortWithoutBinaryNoise) {
  struct Case {
    double value;
    const char* text;
  };
  // Fractions are cut to fifteen significant digits: 0.1 + 0.2 is really 0.30000000000000004 and
  // comes out as 0.3. Zero loses its sign, and NaN and infinity become null because JSON has no
  // way to write them.
  const Case cases[] = {
      {3.7 + 0.1, "3.8"},
      {0.1 + 0.2, "0.3"},
      {4.0, "4"},
      {-0.5, "-0.5"},
      {1e21, "1e+21"},
      {0.0, "0"},
      {-0.0, "0"},
      {-12.0, "-12"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.333333333333333"},
      {123456.789, "123456.789"},
      {1e-7, "1e-07"},
      {9007199254740991.0, "9007199254740991"},  // 2^53 - 1: every digit kept
      {1e15, "1000000000000000"},
      {std::nan(""), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(formatNumber(c.value), c.text);
    EXPECT_EQ(encodeJson(json(c.value)), c.text);
  }
  EXPECT_EQ(encodeJson(json(-42)), "-42");
  // The largest unsigned 64-bit value. A double cannot hold it exactly, so integers must not take
  // the route through formatNumber().
  EXPECT_EQ(encodeJson(json(18446744073709551615ull)), "18446744073709551615");
}

TEST(JsonNumbers, WrittenTextReadsBackToTheSameText) {
  // The stores hash the written text of each value, so writing what was read
  // must give the same text again, for any double.
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> scale(-30, 30);
  for (int i = 0; i < 20000; ++i) {
    double v;
    if (i % 2) {
      // Odd rounds use raw bit patterns, which reach extreme exponents; those that are not finite
      // are skipped, as they would be written as null. Even rounds stay between 1e-30 and 1e30,
      // with either sign.
      v = std::bit_cast<double>(rng());
      if (!std::isfinite(v)) continue;
    } else {
      v = std::pow(10.0, scale(rng)) * ((rng() & 1) ? 1 : -1);
    }
    std::string once = formatNumber(v);
    double back = std::strtod(once.c_str(), nullptr);
    // The number itself may change, only the text may not: 1/3 reads back as 0.333333333333333, a
    // slightly different double that prints the same.
    ASSERT_EQ(formatNumber(back), once) << "value " << v;
    auto decoded = decodeJson(once);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(encodeJson(*decoded), once);
  }
}

TEST(JsonEncode, StructuresTextsAndEscapes) {
  json v = {{"b", {1, 2.5, true, nullptr}}, {"a", "quote\" back\\ nl\n tab\t \x01"}, {"c", json::object()},
            {"d", json::array()}};
  EXPECT_EQ(encodeJson(v), R"({"a":"quote\" back\\ nl\n tab\t \u0001","b":[1,2.5,true,null],"c":{},"d":[]})");
  EXPECT_EQ(encodeJson(json{{"k", {1, 2}}}, 2), "{\n  \"k\": [\n    1,\n    2\n  ]\n}");
  // Multi-byte UTF-8 passes through as it is.
  EXPECT_EQ(encodeJson(json("caf\xC3\xA9 \xE2\x82\xAC")), "\"caf\xC3\xA9 \xE2\x82\xAC\"");
}

TEST(JsonEncode, InvalidUtf8IsReplacedSoTheTextStillDecodes) {
  // In turn: a byte that UTF-8 never uses, a lead byte alone, a character missing its last byte,
  // an overlong form and an encoded surrogate. The first literal is split so that the b is not
  // read as part of the hex escape.
  const std::string bad[] = {"a\xFF" "b", "\xC3", "\xE2\x82", "\xC0\xAF", "\xED\xA0\x80"};
  for (const auto& s : bad) {
    std::string text = encodeJson(json{{"k", s}});
    auto back = decodeJson(text);
    ASSERT_TRUE(back) << text;
    // These three bytes are U+FFFD, the replacement character.
    EXPECT_NE((*back)["k"].get<std::string>().find("\xEF\xBF\xBD"), std::string::npos);
  }
}

TEST(JsonDecode, ValuesAndErrorsWithoutThrowing) {
  std::string error;
  auto v = decodeJson(R"({"n": 3.8, "list": [1, "x"], "t": true})", &error);
  ASSERT_TRUE(v);
  EXPECT_DOUBLE_EQ((*v)["n"].get<double>(), 3.8);
  EXPECT_EQ((*v)["list"][1], "x");

  auto null = decodeJson("null");
  // The text "null" is a success holding a null value, which is not the same as the empty optional
  // of a failure.
  ASSERT_TRUE(null);
  EXPECT_TRUE(null->is_null());

  // Besides broken and unfinished values, a complete value followed by more text is an error too.
  for (const char* text : {"", "{", "{\"a\":}", "[1,2", "tru", "{} trailing", "\x89PNG"}) {
    SCOPED_TRACE(text);
    error.clear();
    EXPECT_FALSE(decodeJson(text, &error));
    EXPECT_FALSE(error.empty());
  }
}

// The bounded reader builds what the library's own reader builds: nesting,
// big and negative numbers, escapes, a repeated name (the later value wins).
TEST(JsonDecode, BuildsTheSameValueAsTheLibrary) {
  for (const char* text :
       {R"([{"a": {"b": [1, -2, 3.5e300, 18446744073709551615, -9223372036854775808]}}, [], {}, [[[]]]])",
        R"({"k": 1, "k": [2], "s": "\u00e9\n\"", "z": {"y": null, "x": false}})", R"("just a text")", "  42  ",
        R"([{"a":1},{"b":2},{"c":[{"d":{}}]}])"}) {
    SCOPED_TRACE(text);
    auto ours = decodeJson(text);
    ASSERT_TRUE(ours);
    EXPECT_EQ(*ours, nlohmann::json::parse(text));
  }
}

TEST(JsonEncode, AbsurdNestingIsRefusedWhenReadAndCutOffWhenWritten) {
  auto nested = [](int levels) { return std::string(size_t(levels), '[') + std::string(size_t(levels), ']'); };
  std::string error;
  // Far deeper than a reader that calls itself for each level could be sure to survive on its
  // stack, so it has to stop by counting.
  EXPECT_FALSE(decodeJson(nested(100000), &error));
  EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
  // The outermost array is not counted against the limit, which is why one bracket pair more than
  // kMaxDecodeDepth still reads and two more do not.
  EXPECT_TRUE(decodeJson(nested(engine::storage::kMaxDecodeDepth + 1))) << "the limit itself reads";
  EXPECT_FALSE(decodeJson(nested(engine::storage::kMaxDecodeDepth + 2)));
  // A value built deeper in memory is written cut off, and what is written reads back.
  nlohmann::json v = nlohmann::json::array();
  // Each round wraps the value in one more array, 2001 levels in the end; moving it avoids copying
  // the whole nest every time.
  for (int i = 0; i < 2000; ++i) v = nlohmann::json::array({std::move(v)});
  std::string text = encodeJson(v);
  EXPECT_TRUE(decodeJson(text));
}
