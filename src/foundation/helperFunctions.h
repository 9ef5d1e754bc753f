// The game's small free-function library: time texts, angles and vectors,
// random helpers, flat polygon lists, list utilities and number texts. Every
// unit of the game may call these; none of them keeps state.
//
// Angles are degrees: 0 points right, 90 points down the screen, so growing
// angles turn clockwise. Rounding takes halves upwards (2.5 -> 3, -2.5 -> -2).
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <type_traits>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/time/timers.h"

struct Point {
  double x = 0, y = 0, z = 0;
  bool operator==(const Point&) const = default;
};
using PointList = std::vector<Point>;
using FlatList = std::vector<double>;  // x1, y1, x2, y2, ...

namespace helperFunctions {

// When set, the time texts count down from it (ms) instead of up.
inline std::optional<double> startAt;

// Halves go upwards: 2.5 -> 3, -2.5 -> -2.
inline double roundHalfUp(double v) { return std::floor(v + 0.5); }

// The number as the game prints it: whole numbers without a fraction, others
// with up to 14 significant digits (7 -> "7", 1234.5 -> "1234.5").
std::string numberText(double n);

// ---- time texts ("%.2d:%.2d:%.2d", first field uncapped) -------------------
std::string formatTime(double ms);      // minutes:seconds:hundredths
std::string formatHourTime(double ms);  // hours:minutes:seconds

// ---- files ---------------------------------------------------------------
// Reads a JSON file from the resource directory; nothing (and one log line
// "<path>\tfile not found") when it cannot be opened or decoded.
std::optional<nlohmann::json> loadTable(const std::string& path);

// ---- timers, display objects and touches -------------------------------------
// Cancels the timer when one is given (0 is none); the caller's id is left
// as it was, as removeIfPossible leaves the caller's object.
void cancelTimer(engine::timers::TimerId timer);
void removeIfPossible(const engine::NodePtr& object);
// True when the object is on the stage and its origin lies strictly inside
// the visible screen (0 < x < W, 0 < y < H).
bool isOnScreen(const engine::NodePtr& object);
// Debugging aid: a new group with one white (or coloured) line through the
// points and each point's 1-based number beside it.
engine::GroupPtr drawLines(const PointList& points, std::array<float, 3> colour = {1, 1, 1});
// A touch handler that swallows the touch (full-screen blockers).
inline bool noTouch(engine::TouchEvent&) { return true; }

// ---- angles and vectors -----------------------------------------------------
Point getPower(double angle, double magnitude);
Point getRandomPos(double radius);
inline Point addVectors(const Point& a, const Point& b) { return {a.x + b.x, a.y + b.y}; }
double absAngle(double angle);                // into [0, 360)
double smallestAngleDiff(double a, double b);  // one correction: [-180, 180] for normalised input
inline double distance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

// ---- numbers and chance -------------------------------------------------------
bool percentChance(double percent);
bool flipCoin();
// Lowered to max when given, then raised to min when given (min wins).
double minMax(double value, std::optional<double> max = std::nullopt, std::optional<double> min = std::nullopt);
double maximise(double value, double min, double max);
struct Limits {
  double max = 999999999;
  double min = -999999999;
};
double setMinAndMax(double value, const Limits& limits = {});
double getAverage(const std::vector<double>& numbers);
// count whole numbers in [-range, range], each redrawn (up to 10 passes) while
// closer than minDistance to one already chosen.
std::vector<int> getRandomNumbersWithMinDistance(int count, double minDistance, int range);
bool isEven(double n);

// ---- polygons as flat lists ---------------------------------------------------
Point getCenterOfPolygon(const FlatList& flat);  // centre of the bounding box
PointList convertPolyToCoorsList(const FlatList& flat);
FlatList convertCoorsListToPoly(const PointList& points);
FlatList correctPolygonCenterPoint(const FlatList& flat, std::optional<Point> centre = std::nullopt);

// ---- lists (all return new containers) ---------------------------------------------
// Game tables are typed values here, so a copy is already deep.
template <class T>
T deepcopy(const T& v) {
  return v;
}
// A shallow copy of every key and value: for the game's value types the same
// as deepcopy, named as the callers know it.
template <class T>
T copyTable(const T& table) {
  return table;
}
template <class T>
std::vector<T> reverseTable(const std::vector<T>& list) {
  return {list.rbegin(), list.rend()};
}
template <class T>
std::vector<T> join_tables(const std::vector<T>& a, const std::vector<T>& b) {
  std::vector<T> out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}
// One list of all arguments in order: a list contributes its elements, any
// other argument is appended itself.  array_concat<int>(1, {2, 3}, 4) is {1, 2, 3, 4}.
template <class T, class... Args>
std::vector<T> array_concat(const Args&... args) {
  std::vector<T> out;
  [[maybe_unused]] auto add = [&out](const auto& a) {
    if constexpr (std::is_convertible_v<decltype(a), const std::vector<T>&>)
      out.insert(out.end(), a.begin(), a.end());
    else
      out.push_back(T(a));
  };
  (add(args), ...);
  return out;
}
template <class T>
std::vector<T> joinArrays(const std::vector<std::vector<T>>& lists) {
  std::vector<T> out;
  for (auto& l : lists) out.insert(out.end(), l.begin(), l.end());
  return out;
}
// Every position gets a random key in [0, 1); elements come out by ascending key.
template <class T>
std::vector<T> shuffle(const std::vector<T>& list) {
  std::vector<std::pair<double, size_t>> keys;
  keys.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) keys.emplace_back(engine::random::fraction(), i);
  std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<T> out;
  out.reserve(list.size());
  for (auto& k : keys) out.push_back(list[k.second]);
  return out;
}
// index is 1-based; out-of-range indices clamp to the ends.
template <class T>
std::vector<T> insertAtIndex(const std::vector<T>& list, int index, const T& value) {
  std::vector<T> out = list;
  size_t at = static_cast<size_t>(std::clamp(index, 1, static_cast<int>(list.size()) + 1) - 1);
  out.insert(out.begin() + at, value);
  return out;
}
// Elements at step, 2*step, ... (1-based).
template <class T>
std::vector<T> quantised(const std::vector<T>& list, int step) {
  std::vector<T> out;
  if (step <= 0) return out;
  for (size_t i = step; i <= list.size(); i += step) out.push_back(list[i - 1]);
  return out;
}

// ---- number texts ------------------------------------------------------------------
std::string zeroBasedNumber(double n);  // 7 -> "07", 12 -> "12"
std::string ordinal_numbers(double n);  // 1st, 2nd, 3rd, 4th, 11th, 21st, 111th
std::string comma_value(double n);      // -1234 -> "-1,234", 1234.5 -> "1,234.5"
std::string comma_value(const std::string& numberText);
std::string addCharacterSpaces(const std::string& value);  // "abc" -> " a b c "
// For a form body: a line feed becomes CR LF, every byte but an ASCII letter,
// digit or blank becomes "%XX" (upper-case hex), then blanks become "+".
// "AB C." -> "AB+C%2E". A missing text stays missing.
std::optional<std::string> urlencode(const std::optional<std::string>& text);

}  // namespace helperFunctions
