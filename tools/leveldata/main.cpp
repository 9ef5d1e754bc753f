// leveldata: the content texts' checker and a top-down picture of a level.
//
//   leveldata check <dir>                     checks worldData.json, runData.json and
//                                             levelData.json in <dir> against the rules of
//                                             playCore/dataCheck.h; exit 1 when one breaks
//   leveldata render <dir> <id> <out.png>     draws level <id> from above: platforms, spikes,
//                                             pickups, the hero and its start facing, the end
//                                             point's reach, waypoint routes, link lines, and
//                                             the 320 x 480 screen around the hero's start
//   leveldata render <dir> run <s> <r> <out.png>   the five levels of a run side by side
//
// Sizes come from docs/sprites.md (platforms 60/120/180 x 20, spikes' solid
// boxes 24/32/16, end point reach 80, pickup 20, hero 16 across).
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/json.h"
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

int check(const std::string& dir) {
  auto world = readText(dir + "/worldData.json");
  auto runs = readText(dir + "/runData.json");
  auto levels = readText(dir + "/levelData.json");
  if (!world || !runs || !levels) {
    std::fprintf(stderr, "leveldata: cannot read the three texts in %s\n", dir.c_str());
    return 2;
  }
  auto problems = dataCheck::check(*world, *runs, *levels);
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
  if (kind == "gameboy") return {0, 0, 20, 0.2, 0.9, 0.3};
  if (kind == "player1") return {0, 0, 8, 1, 0.85, 0.1};
  if (kind == "endPoint1") return {0, 0, 80, 0.7, 0.3, 1};
  return {0, 0, 6, 0.6, 0.6, 0.6};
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

void drawLevel(cairo_t* cr, const LevelRecord& level, int id) {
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
  for (const auto& o : level.data) {
    Look l = lookOf(o.kind);
    cairo_save(cr);
    cairo_translate(cr, o.pos.x, o.pos.y);
    if (isLabelledPoint(o.kind)) {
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
    Bounds b;
    b.add(0, 0, 10);
    if (levels.count(id))
      for (const auto& o : levels[id].data) {
        Look l = lookOf(o.kind);
        b.add(o.pos.x, o.pos.y, std::max({l.w, l.h, l.radius}) + 10);
        if (o.waypoints)
          for (const auto& w : *o.waypoints) b.add(w.x, w.y, std::max(l.w, l.h) + 10);
        if (o.kind == "player1") b.add(o.pos.x, o.pos.y, 250);
      }
    bounds.push_back(b);
    width += b.x1 - b.x0 + 20;
    height = std::max(height, b.y1 - b.y0 + 40);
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
    if (levels.count(ids[i])) drawLevel(cr, levels[ids[i]], ids[i]);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, left + 10, 18);
    cairo_set_font_size(cr, 14);
    std::string label = "level " + std::to_string(ids[i]);
    if (levels.count(ids[i])) label += "  par " + levels[ids[i]].time;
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

int usage() {
  std::fprintf(stderr,
               "usage: leveldata check <dir>\n"
               "       leveldata render <dir> <level id> <out.png>\n"
               "       leveldata render <dir> run <stage> <run> <out.png>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  engine::log::setEcho(false);
  std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() == 2 && a[0] == "check") return check(a[1]);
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
