// leveldata: the content texts' checker and a top-down picture of a level.
//
//   leveldata check <dir> [families.tsv]      checks worldData.json, runData.json and
//                                             levelData.json in <dir> against the rules of
//                                             playCore/dataCheck.h; with the table of kind
//                                             families, the kinds rule too; exit 1 when one breaks
//   leveldata render <dir> <id> <out.png>     draws level <id> from above: platforms, spikes,
//                                             pickups, the hero and its start facing, the end
//                                             point's reach, waypoint routes, link lines, and
//                                             the 320 x 480 screen around the hero's start
//   leveldata render <dir> run <s> <r> <out.png>   the five levels of a run side by side
//                                             (big shapes from <dir>/../shapes)
//   ... --plans <folder>                      also draws each level's stored plans from the
//                                             headless player's plan files (tools/player): the
//                                             basis plan's path in yellow, the pickup plan's in
//                                             green, a ring at every catch, and the basis, par
//                                             and launches in the label
//   leveldata introductions <dir> <families.tsv> <introductions.tsv>
//                                             checks the introduction plan (and the pickup
//                                             rule) against the runs and levels in <dir>
//
// Sizes come from docs/sprites.md (platforms 60/120/180 x 20, spikes' solid
// boxes 24/32/16, turrets 48, lasers 32 with their rays, end point reach 80,
// pickup 20, hero 16 across).
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/json.h"
#include "planFile.h"
#include "playCore/dataCheck.h"
#include "playCore/dataParsing.h"

namespace {

std::optional<std::string> readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int check(const std::string& dir, const std::string& familiesPath) {
  auto world = readText(dir + "/worldData.json");
  auto runs = readText(dir + "/runData.json");
  auto levels = readText(dir + "/levelData.json");
  if (!world || !runs || !levels) {
    std::fprintf(stderr, "leveldata: cannot read the three texts in %s\n", dir.c_str());
    return 2;
  }
  auto problems = dataCheck::check(*world, *runs, *levels);
  if (!familiesPath.empty()) {
    auto families = readText(familiesPath);
    if (!families) {
      std::fprintf(stderr, "leveldata: cannot read %s\n", familiesPath.c_str());
      return 2;
    }
    for (auto& p : dataCheck::checkKinds(*world, *levels, *families)) problems.push_back(p);
  }
  for (const auto& p : problems) std::printf("%s\n", p.c_str());
  if (!problems.empty()) {
    std::printf("%zu problems\n", problems.size());
    return 1;
  }
  std::printf("content texts: all rules hold\n");
  return 0;
}

struct Look {
  double w = 0, h = 0;  // a box, or...
  double radius = 0;    // ...a circle
  double r = 0.5, g = 0.5, b = 0.5;
  bool killer = false;
};

Look lookOf(const std::string& kind) {
  if (kind == "shortPlatform") return {60, 20, 0, 0.85, 0.85, 0.9};
  if (kind == "longPlatform") return {120, 20, 0, 0.85, 0.85, 0.9};
  if (kind == "xlongPlatform") return {180, 20, 0, 0.85, 0.85, 0.9};
  if (kind == "spikey01") return {24, 24, 0, 0.95, 0.2, 0.2, true};
  if (kind == "spikey02") return {32, 32, 0, 0.95, 0.2, 0.2, true};
  if (kind == "spikey03") return {16, 16, 0, 0.95, 0.2, 0.2, true};
  // The shooters at the sizes of their drawings (docs/sprites.md); the
  // launcher and the follower wear the spikey02 look and box.
  if (kind == "spikeyTurret" || kind == "spikeySuperTurret") return {48, 48, 0, 0.95, 0.45, 0.2, true};
  if (kind == "spikeyLaser") return {32, 32, 0, 0.95, 0.2, 0.6, true};
  if (kind == "homing") return {32, 32, 0, 0.95, 0.3, 0.1, true};
  if (kind == "follow") return {32, 32, 0, 0.6, 0.1, 0.1, true};
  if (kind == "gameboy") return {0, 0, 20, 0.2, 0.9, 0.3};
  if (kind == "player1") return {0, 0, 8, 1, 0.85, 0.1};
  if (kind == "endPoint1") return {0, 0, 80, 0.7, 0.3, 1};
  // Light platforms, glass, spinners and on/off blocks share the platform sizes.
  const bool isShort = kind.rfind("short", 0) == 0 || kind == "spinnerShort";
  // Pushers, minecarts and console platforms are platforms to the eye; the
  // consoles 01 to 04 stand on short ones.
  if (kind.find("Pusher") != std::string::npos || kind.find("Minecart") != std::string::npos)
    return {isShort ? 60.0 : 120.0, 20, 0, 0.75, 0.8, 0.9};
  if (kind.rfind("console", 0) == 0) return {kind < "console05" ? 60.0 : 120.0, 20, 0, 0.8, 0.85, 0.75};
  if (kind.find("LightPlatform") != std::string::npos) return {isShort ? 60.0 : 120.0, 20, 0, 0.6, 0.9, 0.95};
  if (kind.find("Glass") != std::string::npos) return {isShort ? 60.0 : 120.0, 20, 0, 0.7, 0.95, 1};
  if (kind == "spinner" || kind == "spinnerShort") return {isShort ? 60.0 : 120.0, 20, 0, 0.95, 0.75, 0.3};
  if (kind == "onOff" || kind.rfind("onTrigger", 0) == 0) return {120, 20, 0, 0.5, 0.7, 0.5};
  if (kind == "warp") return {0, 0, 30, 0.5, 0.3, 0.9};
  if (kind == "blaster") return {0, 0, 10, 0.9, 0.5, 0.2};
  if (kind == "blasterAuto") return {0, 0, 16, 0.9, 0.6, 0.3};
  if (kind == "exploder") return {98, 18, 0, 0.95, 0.4, 0.3, true};
  if (kind == "exploderShort") return {54, 18, 0, 0.95, 0.4, 0.3, true};
  // The rides, at their body sizes: the bumper's plate is 1.6 times its
  // 60 px frame, the rocket's nose points along +x at rotation 0.
  if (kind == "drifter") return {0, 0, 20, 0.3, 0.8, 0.9};
  if (kind == "veskel") return {0, 0, 30, 0.3, 0.6, 1};
  if (kind == "bubble") return {50, 50, 0, 0.5, 0.8, 0.95};
  if (kind == "rocket") return {56, 24, 0, 0.95, 0.6, 0.2};
  if (kind == "bumper") return {96, 4, 0, 0.9, 0.9, 0.3};
  if (kind == "timedSpike") return {24, 24, 0, 0.95, 0.55, 0.2, true};
  if (kind == "spikeySpinner") return {100, 16, 0, 0.95, 0.35, 0.5};
  if (kind.rfind("bigShape", 0) == 0) return {0, 0, 0, 0.45, 0.45, 0.5, true};
  return {0, 0, 6, 0.6, 0.6, 0.6};
}

// Far beyond any level: a level spans a few thousand px.
constexpr double kMaxCoordinate = 100000;
constexpr int kMaxPicture = 32767;  // cairo's limit for one side

// A big shape as its file draws it from above: the outline (the first
// shape's lines) and the kill zones (the pure-blue filled shapes), about the
// outline's centre as the game places it; the mirrored kinds ("...m")
// negate every x of the plain file. Read from assets/shapes beside <dir>.
struct Island {
  std::vector<std::vector<Point>> outline, zones;
  double reach = 0;  // the farthest corner from the centre
};

std::map<std::string, Island> g_islands;

const Island& islandOf(const std::string& dir, const std::string& kind) {
  auto found = g_islands.find(kind);
  if (found != g_islands.end()) return found->second;
  Island& is = g_islands[kind];
  const bool mirrored = kind.back() == 'm';
  const std::string plain = mirrored ? kind.substr(0, kind.size() - 1) : kind;
  auto text = readText(dir + "/../shapes/" + plain + ".json");
  auto file = text ? engine::storage::decodeJson(*text) : std::nullopt;
  if (!file || !file->is_array()) return is;
  for (size_t s = 0; s < file->size(); ++s) {
    const auto& shape = (*file)[s];
    if (!shape.is_array()) continue;
    bool zone = false;
    std::vector<Point> pts;
    for (const auto& e : shape) {
      if (!e.is_object()) continue;
      if (auto f = e.find("fill"); f != e.end()) zone = *f == nlohmann::json::array({0, 0, 255});
      auto l = e.find("line");
      if (l == e.end() || !l->is_array() || l->size() != 4 || !(*l)[0].is_number() || !(*l)[1].is_number()) continue;
      pts.push_back({(*l)[0].get<double>() * (mirrored ? -1 : 1), (*l)[1].get<double>()});
    }
    if (s == 0) is.outline.push_back(pts);
    if (zone) is.zones.push_back(pts);
  }
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const auto& p : is.outline.empty() ? std::vector<Point>{} : is.outline[0]) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  if (x0 > x1) return is;
  for (auto* list : {&is.outline, &is.zones})
    for (auto& poly : *list)
      for (auto& p : poly) {
        p.x -= (x0 + x1) / 2, p.y -= (y0 + y1) / 2;
        is.reach = std::max(is.reach, std::hypot(p.x, p.y));
      }
  return is;
}

void drawIsland(cairo_t* cr, const Island& is) {
  auto path = [cr](const std::vector<Point>& poly) {
    for (size_t i = 0; i < poly.size(); ++i)
      i == 0 ? cairo_move_to(cr, poly[i].x, poly[i].y) : cairo_line_to(cr, poly[i].x, poly[i].y);
    cairo_close_path(cr);
  };
  cairo_set_source_rgba(cr, 0.95, 0.2, 0.2, 0.6);
  for (const auto& z : is.zones) {
    path(z);
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, 0.75, 0.75, 0.8);
  cairo_set_line_width(cr, 2);
  for (const auto& o : is.outline) {
    path(o);
    cairo_stroke(cr);
  }
}

// Markers and tutorial prompts are unseen in play: a small point with the
// kind's name beside it, so a level's author can find them.
bool isLabelledPoint(const std::string& kind) {
  for (const char* prefix : {"camera", "fixedCamera", "clockTimer", "torch", "hand", "aim", "tapAnywhere",
                             "dragAnywhere", "tapFast", "sign"})
    if (kind.rfind(prefix, 0) == 0) return true;
  return false;
}

struct Bounds {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  void add(double x, double y, double m) {
    x0 = std::min(x0, x - m);
    y0 = std::min(y0, y - m);
    x1 = std::max(x1, x + m);
    y1 = std::max(y1, y + m);
  }
};

// How far a ray from `from` along the unit direction (dx, dy) runs before it
// meets the box of `o` (turned by its rotation); nothing when it misses.
std::optional<double> rayIntoBox(const Point& from, double dx, double dy, const ObjectRecord& o, const Look& l) {
  if (l.w <= 0 || l.h <= 0) return std::nullopt;
  const double r = -o.rotation * M_PI / 180, c = std::cos(r), s = std::sin(r);
  // Into the box's own frame.
  const double px = from.x - o.pos.x, py = from.y - o.pos.y;
  const double ox = px * c - py * s, oy = px * s + py * c;
  const double vx = dx * c - dy * s, vy = dx * s + dy * c;
  double t0 = 0, t1 = 1e9;
  for (auto [p, v, half] : {std::tuple{ox, vx, l.w / 2}, std::tuple{oy, vy, l.h / 2}}) {
    if (std::abs(v) < 1e-12) {
      if (std::abs(p) > half) return std::nullopt;
      continue;
    }
    double a = (-half - p) / v, b = (half - p) / v;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return std::nullopt;
  }
  return t0;
}

// A laser's ray: along its rotation + 90, four screen widths (1280 px) or
// up to the first platform or spiked box in the way.
void drawLaserRay(cairo_t* cr, const LevelRecord& level, const ObjectRecord& laser) {
  const double a = (laser.rotation + 90) * M_PI / 180, dx = std::cos(a), dy = std::sin(a);
  double length = 1280;
  for (const auto& o : level.data) {
    if (&o == &laser || o.kind == "player1" || o.kind == "endPoint1" || o.kind == "gameboy") continue;
    if (auto t = rayIntoBox(laser.pos, dx, dy, o, lookOf(o.kind)); t && *t > 0) length = std::min(length, *t);
  }
  cairo_set_source_rgba(cr, 1, 0.3, 0.8, 0.9);
  cairo_set_line_width(cr, 3);
  cairo_move_to(cr, laser.pos.x + 20 * dx, laser.pos.y + 20 * dy);
  cairo_line_to(cr, laser.pos.x + length * dx, laser.pos.y + length * dy);
  cairo_stroke(cr);
}

void drawLevel(cairo_t* cr, const LevelRecord& level, int id, const std::string& dir) {
  const Point* hero = nullptr;
  for (const auto& o : level.data)
    if (o.kind == "player1") hero = &o.pos;
  if (hero) {  // the screen around the hero's start
    cairo_set_source_rgba(cr, 1, 1, 1, 0.08);
    cairo_rectangle(cr, hero->x - 160, hero->y - 240, 320, 480);
    cairo_fill(cr);
  }
  for (size_t i = 0; i < level.data.size(); ++i) {
    const ObjectRecord& o = level.data[i];
    if (o.waypoints) {
      cairo_set_source_rgba(cr, 0.4, 0.8, 1, 0.8);
      cairo_set_line_width(cr, 2);
      cairo_move_to(cr, o.pos.x, o.pos.y);
      for (const auto& w : *o.waypoints) cairo_line_to(cr, w.x, w.y);
      cairo_stroke(cr);
      for (const auto& w : *o.waypoints) {
        cairo_arc(cr, w.x, w.y, 4, 0, 2 * M_PI);
        cairo_fill(cr);
      }
    }
    if (o.linkedTo)
      for (int p : *o.linkedTo)
        if (p >= 1 && p <= int(level.data.size())) {
          cairo_set_source_rgba(cr, 1, 0.6, 0, 0.8);
          cairo_set_line_width(cr, 1);
          cairo_move_to(cr, o.pos.x, o.pos.y);
          cairo_line_to(cr, level.data[p - 1].pos.x, level.data[p - 1].pos.y);
          cairo_stroke(cr);
        }
  }
  for (const auto& o : level.data)
    if (o.kind == "spikeyLaser") drawLaserRay(cr, level, o);
  for (const auto& o : level.data) {
    Look l = lookOf(o.kind);
    cairo_save(cr);
    cairo_translate(cr, o.pos.x, o.pos.y);
    if (o.kind.rfind("bigShape", 0) == 0) {
      cairo_rotate(cr, o.rotation * M_PI / 180);
      drawIsland(cr, islandOf(dir, o.kind));
    } else if (isLabelledPoint(o.kind)) {
      cairo_set_source_rgb(cr, 0.3, 1, 0.8);
      cairo_arc(cr, 0, 0, 3, 0, 2 * M_PI);
      cairo_fill(cr);
      cairo_set_font_size(cr, 9);
      cairo_move_to(cr, 5, -4);
      cairo_show_text(cr, o.kind.c_str());
    } else if (l.radius > 0) {
      cairo_set_source_rgba(cr, l.r, l.g, l.b, o.kind == "endPoint1" ? 0.25 : 1);
      cairo_arc(cr, 0, 0, l.radius, 0, 2 * M_PI);
      cairo_fill(cr);
      if (o.kind == "endPoint1") {
        cairo_set_source_rgb(cr, l.r, l.g, l.b);
        cairo_arc(cr, 0, 0, 16, 0, 2 * M_PI);
        cairo_fill(cr);
      }
      if (o.kind == "player1") {  // start facing: along the start velocity, right when none
        double a = std::atan2(o.velocity.y, o.velocity.x);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 8 * std::cos(a), 8 * std::sin(a));
        cairo_stroke(cr);
      }
    } else {
      cairo_rotate(cr, o.rotation * M_PI / 180);
      cairo_set_source_rgb(cr, l.r, l.g, l.b);
      cairo_rectangle(cr, -l.w / 2, -l.h / 2, l.w, l.h);
      cairo_fill(cr);
      if (!l.killer) {  // the face that points up at rotation 0
        cairo_set_source_rgb(cr, 0.3, 0.6, 1);
        cairo_rectangle(cr, -l.w / 2, -l.h / 2, l.w, 3);
        cairo_fill(cr);
      }
    }
    cairo_restore(cr);
  }
  (void)id;
}

// A stored plan's path: the hero's place every few frames, and a ring where
// it stood still (a catch it launched from).
void drawPlan(cairo_t* cr, const planFile::Plan& plan, double r, double g, double b) {
  const auto& path = plan.path;
  if (path.size() < 2) return;
  cairo_set_source_rgba(cr, r, g, b, 0.9);
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, path[0].x, path[0].y);
  for (const auto& q : path) cairo_line_to(cr, q.x, q.y);
  cairo_stroke(cr);
  for (size_t i = 1; i + 1 < path.size(); ++i) {
    const bool still = path[i].x == path[i - 1].x && path[i].y == path[i - 1].y;
    const bool leaves = path[i + 1].x != path[i].x || path[i + 1].y != path[i].y;
    if (still && leaves) {
      cairo_arc(cr, path[i].x, path[i].y, 6, 0, 2 * M_PI);
      cairo_stroke(cr);
    }
  }
}

std::string g_plans;  // --plans: the plan files' folder, or empty

int render(const std::string& dir, const std::vector<int>& ids, const std::string& out) {
  auto text = readText(dir + "/levelData.json");
  if (!text) {
    std::fprintf(stderr, "leveldata: cannot read %s/levelData.json\n", dir.c_str());
    return 2;
  }
  auto rows = engine::storage::decodeJson(*text);
  if (!rows) {
    std::fprintf(stderr, "leveldata: the level text is not JSON\n");
    return 2;
  }
  auto levels = dataParsing::parseLevels(*rows);
  std::vector<Bounds> bounds;
  double width = 0, height = 0;
  for (int id : ids) {
    if (!levels.count(id)) {
      std::fprintf(stderr, "leveldata: there is no level %d\n", id);
      return 2;
    }
    // The grid and the picture grow with the coordinates: a level placed
    // at 1e300 (or one the parser could not bound) is an error, not a loop.
    auto outOfRange = [](double v) { return !std::isfinite(v) || std::fabs(v) > kMaxCoordinate; };
    for (const auto& o : levels[id].data) {
      bool bad = outOfRange(o.pos.x) || outOfRange(o.pos.y);
      if (o.waypoints)
        for (const auto& w : *o.waypoints) bad = bad || outOfRange(w.x) || outOfRange(w.y);
      if (bad) {
        std::fprintf(stderr, "leveldata: level %d has a coordinate out of range (beyond %g)\n", id, kMaxCoordinate);
        return 2;
      }
    }
    Bounds b;
    b.add(0, 0, 10);
    if (levels.count(id))
      for (const auto& o : levels[id].data) {
        Look l = lookOf(o.kind);
        b.add(o.pos.x, o.pos.y, std::max({l.w, l.h, l.radius}) + 10);
        if (o.kind.rfind("bigShape", 0) == 0) b.add(o.pos.x, o.pos.y, islandOf(dir, o.kind).reach + 10);
        if (o.waypoints)
          for (const auto& w : *o.waypoints) b.add(w.x, w.y, std::max(l.w, l.h) + 10);
        if (o.kind == "player1") b.add(o.pos.x, o.pos.y, 250);
      }
    bounds.push_back(b);
    width += b.x1 - b.x0 + 20;
    height = std::max(height, b.y1 - b.y0 + 40);
  }
  if (width > kMaxPicture || height > kMaxPicture) {
    std::fprintf(stderr, "leveldata: the picture would be %.0f x %.0f px, larger than %d\n", width, height, kMaxPicture);
    return 2;
  }
  const double scale = 1;
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width * scale), int(height * scale));
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.14);
  cairo_paint(cr);
  double left = 0;
  for (size_t i = 0; i < ids.size(); ++i) {
    const Bounds& b = bounds[i];
    cairo_save(cr);
    cairo_translate(cr, left - b.x0 + 10, 30 - b.y0);
    // A 100 px grid so distances can be read off the picture.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.06);
    cairo_set_line_width(cr, 1);
    for (double x = std::floor(b.x0 / 100) * 100; x <= b.x1; x += 100) {
      cairo_move_to(cr, x, b.y0);
      cairo_line_to(cr, x, b.y1);
    }
    for (double y = std::floor(b.y0 / 100) * 100; y <= b.y1; y += 100) {
      cairo_move_to(cr, b.x0, y);
      cairo_line_to(cr, b.x1, y);
    }
    cairo_stroke(cr);
    if (levels.count(ids[i])) drawLevel(cr, levels[ids[i]], ids[i], dir);
    std::optional<planFile::File> plans;
    if (!g_plans.empty()) plans = planFile::load(planFile::pathOf(g_plans, ids[i]));
    if (plans && plans->pickupPlan) drawPlan(cr, *plans->pickupPlan, 0.3, 1, 0.4);
    if (plans && plans->basisPlan) drawPlan(cr, *plans->basisPlan, 1, 0.9, 0.2);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, left + 10, 18);
    cairo_set_font_size(cr, 14);
    std::string label = "level " + std::to_string(ids[i]);
    if (levels.count(ids[i])) label += "  par " + levels[ids[i]].time;
    if (plans && plans->basis && plans->basisPlan) {
      char line[96];
      std::snprintf(line, sizeof line, "  basis %.2f  launches %zu", *plans->basis, plans->basisPlan->launches.size());
      label += line;
    } else if (!g_plans.empty()) {
      label += "  (no plan)";
    }
    cairo_show_text(cr, label.c_str());
    left += b.x1 - b.x0 + 20;
  }
  cairo_destroy(cr);
  cairo_status_t st = cairo_surface_write_to_png(surface, out.c_str());
  cairo_surface_destroy(surface);
  // Hands cairo's and fontconfig's caches back, so a leak check stays quiet.
  cairo_debug_reset_static_data();
  FcFini();
  if (st != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "leveldata: cannot write %s\n", out.c_str());
    return 2;
  }
  return 0;
}

int introductions(const std::string& dir, const std::string& familiesPath, const std::string& planPath) {
  auto world = readText(dir + "/worldData.json");
  auto levels = readText(dir + "/levelData.json");
  auto families = readText(familiesPath);
  auto plan = readText(planPath);
  if (!world || !levels || !families || !plan) {
    std::fprintf(stderr, "leveldata: cannot read the texts and the two tables\n");
    return 2;
  }
  auto problems = dataCheck::checkIntroductions(*world, *levels, *families, *plan);
  for (const auto& p : problems) std::printf("%s\n", p.c_str());
  if (!problems.empty()) {
    std::printf("%zu problems\n", problems.size());
    return 1;
  }
  std::printf("introduction plan: it holds\n");
  return 0;
}

int usage() {
  std::fprintf(stderr,
               "usage: leveldata check <dir> [families.tsv]\n"
               "       leveldata render <dir> <level id> <out.png> [--plans <folder>]\n"
               "       leveldata render <dir> run <stage> <run> <out.png> [--plans <folder>]\n"
               "       leveldata introductions <dir> <families.tsv> <introductions.tsv>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  engine::log::setEcho(false);
  std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() >= 2 && a[0] == "render" && a[a.size() - 2] == "--plans") {
    g_plans = a.back();
    a.resize(a.size() - 2);
  }
  if ((a.size() == 2 || a.size() == 3) && a[0] == "check") return check(a[1], a.size() == 3 ? a[2] : "");
  if (a.size() == 4 && a[0] == "introductions") return introductions(a[1], a[2], a[3]);
  if (a.size() == 4 && a[0] == "render") return render(a[1], {std::atoi(a[2].c_str())}, a[3]);
  if (a.size() == 6 && a[0] == "render" && a[2] == "run") {
    auto world = readText(a[1] + "/worldData.json");
    auto rows = world ? engine::storage::decodeJson(*world) : std::nullopt;
    if (!rows) return usage();
    auto stages = parseWorldData::parse(*rows);
    int s = std::atoi(a[3].c_str()), r = std::atoi(a[4].c_str());
    if (!stages.count(s) || !stages[s].count(r)) {
      std::fprintf(stderr, "leveldata: no stage %d run %d\n", s, r);
      return 2;
    }
    return render(a[1], stages[s][r].data, a[5]);
  }
  return usage();
}
