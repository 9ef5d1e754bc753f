/*
 * Holds the game's shared calculations and text formatting, along with a few guards around engine
 * calls. Number texts start from one common formatter, and clock texts pass through one bounded
 * three-field printer. Wrapping of angles and clock fields rests on a floored modulo, which keeps
 * negative input in the positive range. Most results depend on the arguments alone, but clock
 * texts also read the shared startAt, the on-screen test reads the global screen size, and chance
 * helpers draw from the engine's generator.
 */
#include "foundation/helperFunctions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <numeric>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/storage/files.h"
#include "engine/storage/json.h"
#include "foundation/globals.h"

namespace helperFunctions {
namespace {
// Floored modulo: the result takes the sign of the divisor.
double fmodFloor(double a, double b) { return a - b * std::floor(a / b); }

// A field of a time text: casting a double outside int's range (or a NaN)
// is undefined, and a clock fed garbage must still print something.
int field(double v) {
  if (!std::isfinite(v)) return 0;
  // Nine digits fit an int, and three such fields with signs, colons and the terminator need 33
  // bytes of the 64-byte buffer in threeFields.
  constexpr double kLimit = 999999999;
  // Truncation keeps a field from rounding up to its limit: 59.99 seconds prints as 59, not 60.
  return static_cast<int>(std::trunc(std::clamp(v, -kLimit, kLimit)));
}

std::string threeFields(double a, double b, double c) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2d:%.2d:%.2d", field(a), field(b), field(c));
  return buf;
}
}  // namespace

std::string numberText(double n) {
  if (std::isnan(n)) return "nan";
  if (std::isinf(n)) return n > 0 ? "inf" : "-inf";
  char buf[64];
  // Below 1e15 a double holds whole numbers exactly, so they print in full. From there on the
  // other format takes over, and 1e15 becomes "1e+15".
  if (n == std::floor(n) && std::fabs(n) < 1e15)
    std::snprintf(buf, sizeof buf, "%.0f", n);
  else
    std::snprintf(buf, sizeof buf, "%.14g", n);
  std::string s = buf;
  // Negative zero passes the whole-number test and prints with its sign, which is dropped here.
  if (s == "-0") s = "0";
  return s;
}

// For example, 83456 ms gives 1 minute, 23 seconds and 456 / 10 = 45 hundredths: "01:23:45". With
// startAt at 90000, the same input leaves 6544 ms and gives "00:06:54".
std::string formatTime(double ms) {
  if (startAt) ms = *startAt - ms;
  double seconds = ms * 0.001;
  double minutes = seconds / 60;
  return threeFields(minutes, fmodFloor(seconds, 60), fmodFloor(ms, 1000) / 10);
}

// For example, 3725500 ms is 3725.5 seconds, which splits into 1 hour, 2 minutes and 5 seconds:
// "01:02:05".
std::string formatHourTime(double ms) {
  if (startAt) ms = *startAt - ms;
  double seconds = ms * 0.001;
  double hours = seconds / 60 / 60;
  return threeFields(hours, fmodFloor(seconds / 60, 60), fmodFloor(seconds, 60));
}

std::optional<nlohmann::json> loadTable(const std::string& path) {
  auto full = engine::storage::pathFor(path, engine::storage::Root::resource);
  std::optional<std::string> text;
  std::string why;
  // A path that cannot be resolved skips the read and leaves the reason empty, so it is logged as
  // a missing file too.
  if (full) text = engine::storage::readFile(*full, &why);
  if (!text) {
    // A missing file is the usual case; anything else (a pipe, a folder)
    // says what it is.
    const bool missing = why.empty() || why == std::strerror(ENOENT);
    engine::log::print(path + "\t" + (missing ? std::string("file not found") : why));
    return std::nullopt;
  }
  std::string error;
  auto value = engine::storage::decodeJson(*text, &error);
  if (!value) engine::log::print(path + "\t" + error);
  return value;
}

void cancelTimer(engine::timers::TimerId timer) {
  if (timer) engine::timers::cancel(timer);
}

void removeIfPossible(const engine::NodePtr& object) {
  if (object && !object->isRemoved()) object->removeSelf();
}

engine::GroupPtr drawLines(const PointList& points, std::array<float, 3> colour) {
  auto g = engine::Group::create();
  std::vector<engine::Vec2> pts;
  for (auto& p : points) pts.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
  // A line needs two points; a single point still gets its number, and an empty list gives an
  // empty group.
  if (pts.size() >= 2) {
    auto line = engine::display::newLine(g, pts);
    line->setStrokeColor(colour[0], colour[1], colour[2]);
    line->setStrokeWidth(1);
  }
  for (size_t i = 0; i < pts.size(); ++i) {
    auto label = engine::display::newText(g, std::to_string(i + 1), pts[i].x, pts[i].y, "Arial", 7);
    label->setFillColor(0, 1, 1);
  }
  return g;
}

bool isOnScreen(const engine::NodePtr& object) {
  if (!object || object->isRemoved()) return false;
  auto parent = object->parent();
  if (!parent) return false;
  // The origin is the object's (x, y) in its parent, whatever its anchor.
  engine::Vec2 c = parent->localToContent(object->x(), object->y());
  // W and H are one more than the visible size, so with W = 321 an origin at x = 320 still counts
  // while x = 0 does not.
  return c.x > 0 && c.x < globals::W && c.y > 0 && c.y < globals::H;
}

Point getPower(double angle, double magnitude) {
  double r = angle * M_PI / 180.0;
  return {std::cos(r) * magnitude, std::sin(r) * magnitude};
}

// Picks a whole degree, so the point lies on the circle of that radius, not inside it. 0 is left
// out because it is the same direction as 360.
Point getRandomPos(double radius) { return getPower(engine::random::intRange(1, 360), radius); }

double absAngle(double angle) {
  if (!std::isfinite(angle)) return 0;
  // Same residue as adding/subtracting whole turns, without looping on huge values.
  double r = fmodFloor(angle, 360);
  // A tiny negative angle such as -1e-20 rounds to exactly 360 when the turn is added, which would
  // break the half-open range.
  if (r >= 360) r -= 360;
  return r;
}

// The result is the signed turn from b to a: 350 and 10 differ by 340, which becomes -20.
double smallestAngleDiff(double a, double b) {
  double d = a - b;
  if (d > 180)
    d -= 360;
  else if (d < -180)
    d += 360;
  return d;
}

// The draw is a whole number, so fractions of a percent have no effect: 33.9 acts as 33. 0 never
// succeeds and 100 always does.
bool percentChance(double percent) { return engine::random::intRange(1, 100) <= percent; }
bool flipCoin() { return engine::random::intRange(1, 2) == 1; }

double minMax(double value, std::optional<double> max, std::optional<double> min) {
  if (max && value > *max) value = *max;
  if (min && value < *min) value = *min;
  return value;
}

// Takes min before max, the reverse of minMax. If the bounds cross, min wins because it is applied
// last.
double maximise(double value, double min, double max) {
  if (value > max) value = max;
  if (value < min) value = min;
  return value;
}

double setMinAndMax(double value, const Limits& limits) { return maximise(value, limits.min, limits.max); }

double getAverage(const std::vector<double>& numbers) {
  if (numbers.empty()) return 0;
  return std::accumulate(numbers.begin(), numbers.end(), 0.0) / numbers.size();
}

std::vector<int> getRandomNumbersWithMinDistance(int count, double minDistance, int range) {
  std::vector<int> out;
  for (int k = 0; k < count; ++k) {
    int n = engine::random::intRange(-range, range);
    for (int pass = 0; pass < 10; ++pass) {
      bool redrew = false;
      for (int chosen : out) {
        if (std::abs(chosen - n) < minDistance) {
          // Redraw from the caller's range, so the spread stays where it was asked for.
          n = engine::random::intRange(-range, range);
          redrew = true;
        }
      }
      // A redrawn number has not been compared with the values checked earlier in the pass, so
      // only a pass without a redraw settles it. After ten passes the latest draw is kept even if
      // it is too close, so the list still reaches count entries.
      if (!redrew) break;
    }
    out.push_back(n);
  }
  return out;
}

bool isEven(double n) { return std::isfinite(n) && fmodFloor(n, 2) == 0; }

// Corners (0,0), (10,0) and (10,4) give (5,2), the middle of the extremes and not the mean of the
// corners. An empty list gives the origin.
Point getCenterOfPolygon(const FlatList& flat) {
  size_t n = flat.size() / 2;
  if (n == 0) return {};
  double minX = flat[0], maxX = flat[0], minY = flat[1], maxY = flat[1];
  for (size_t i = 1; i < n; ++i) {
    minX = std::min(minX, flat[2 * i]);
    maxX = std::max(maxX, flat[2 * i]);
    minY = std::min(minY, flat[2 * i + 1]);
    maxY = std::max(maxY, flat[2 * i + 1]);
  }
  return {(minX + maxX) / 2, (minY + maxY) / 2};
}

PointList convertPolyToCoorsList(const FlatList& flat) {
  PointList out;
  // An unpaired last value is dropped.
  for (size_t i = 0; i + 1 < flat.size(); i += 2) out.push_back({flat[i], flat[i + 1]});
  return out;
}

FlatList convertCoorsListToPoly(const PointList& points) {
  FlatList out;
  out.reserve(points.size() * 2);
  for (auto& p : points) {
    out.push_back(p.x);
    out.push_back(p.y);
  }
  return out;
}

// Shifts the points so that the centre becomes (0,0): the corners 0,0, 10,0 and 10,4 become -5,-2,
// 5,-2 and 5,2.
FlatList correctPolygonCenterPoint(const FlatList& flat, std::optional<Point> centre) {
  Point c = centre ? *centre : getCenterOfPolygon(flat);
  PointList pts = convertPolyToCoorsList(flat);
  for (auto& p : pts) {
    p.x -= c.x;
    p.y -= c.y;
  }
  return convertCoorsListToPoly(pts);
}

std::string zeroBasedNumber(double n) {
  if (n < 10) return "0" + numberText(n);
  return numberText(n);
}

std::string ordinal_numbers(double n) {
  std::string s = numberText(n);
  std::string suffix = "th";
  switch (s.back()) {
    case '1': suffix = "st"; break;
    case '2': suffix = "nd"; break;
    case '3': suffix = "rd"; break;
    default: break;
  }
  // The teens override the last-digit choice, and checking the final two digits covers 111 as well
  // as 11.
  if (s.size() >= 2) {
    std::string last2 = s.substr(s.size() - 2);
    if (last2 == "11" || last2 == "12" || last2 == "13") suffix = "th";
  }
  return s + suffix;
}

// Only the digits after an optional minus are grouped; whatever follows, such as a fraction or
// exponent, is copied unchanged.
std::string comma_value(const std::string& text) {
  size_t start = (!text.empty() && text[0] == '-') ? 1 : 0;
  size_t end = start;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  std::string head = text.substr(start, end - start);
  std::string grouped;
  int digits = static_cast<int>(head.size());
  for (int i = 0; i < digits; ++i) {
    // Counts the digits still to come, so groups form from the right: 1234 gets its comma at i =
    // 1, with three left.
    if (i > 0 && (digits - i) % 3 == 0) grouped += ',';
    grouped += head[i];
  }
  return text.substr(0, start) + grouped + text.substr(end);
}

std::string comma_value(double n) { return comma_value(numberText(n)); }

std::string addCharacterSpaces(const std::string& value) {
  std::string out = " ";
  for (char c : value) {
    out += c;
    out += ' ';
  }
  return out;
}

std::optional<std::string> urlencode(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string crlf;
  for (char c : *text) {
    // Expanding before encoding lets the added carriage return be escaped too: a line feed ends up
    // as "%0D%0A".
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (char ch : crlf) {
    // Plain char may be signed, and a negative value would index outside the hex table for bytes
    // above 127.
    const auto b = static_cast<unsigned char>(ch);
    const bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9');
    if (plain)
      out += ch;
    else if (b == ' ')
      out += '+';
    else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

}  // namespace helperFunctions
