// spritepack: turns one sheet recipe (assets/sprites/<sheet>.lua) into the
// sheet's three images and its description units.
//
//   spritepack --recipe R.lua --lib DIR --resources RES --gen GEN [--source-name NAME]
//       writes RES/<folder>/<sheet>.png, <sheet>@2x.png, <sheet>@4x.png and
//       GEN/<sheet>.h, GEN/<sheet>.cpp (base, at2x and at4x units)
//   spritepack --recipe R.lua --lib DIR --contact OUT.png
//       lays every frame out at 4x with its name (and the recipe's tinted
//       previews), for looking at the art
//   spritepack --recipe R.lua --lib DIR --image OUT.png
//       a recipe of one frame as a picture of its own (no sheet, no units):
//       OUT.png, OUT@2x.png and OUT@4x.png at the frame's full box, not
//       trimmed, for art that is loaded as a file (the share pictures)
//
// Steps: render every frame at 1, 2 and 4; trim the transparent border (one
// rectangle in base units that covers the art at every scale, so the larger
// rectangles are exact multiples); store identical images once; pack the
// unique images with a skyline packer; write the images and the units.
// Everything is deterministic: same recipe, same bytes.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "recipe.h"

namespace fs = std::filesystem;
using namespace spritepack;

namespace {

constexpr int kScales[3] = {1, 2, 4};

struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open, base units
  int w() const { return x1 - x0; }
  int h() const { return y1 - y0; }
};

struct Unique {
  Box trim;                        // the trimmed rectangle inside the first frame that has it
  const std::vector<Image>* imgs;  // renders of that frame at 1, 2, 4
  int x = 0, y = 0;                // packed position, base units
  std::string firstName;
};

struct Packed {
  std::string name;
  int fullW = 0, fullH = 0;
  Box trim;
  int unique = 0;
};

bool byFileName(const std::string& a, const std::string& b) { return a + ".png" < b + ".png"; }

// Alpha bounding box at scale s, mapped out to whole base units.
bool alphaBox(const Image& im, int s, Box& out) {
  int x0 = im.width, y0 = im.height, x1 = -1, y1 = -1;
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x)
      if (im.at(x, y) >> 24) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return false;
  out = {x0 / s, y0 / s, (x1 + s) / s, (y1 + s) / s};
  return true;
}

std::string keyOf(const std::vector<Image>& imgs, const Box& b) {
  std::string key;
  key.reserve(64);
  key += std::to_string(b.w()) + "x" + std::to_string(b.h()) + ":";
  for (int i = 0; i < 3; ++i) {
    int s = kScales[i];
    const Image& im = imgs[i];
    for (int y = b.y0 * s; y < b.y1 * s; ++y) {
      const uint32_t* row = &im.px[static_cast<size_t>(y) * im.width + b.x0 * s];
      key.append(reinterpret_cast<const char*>(row), static_cast<size_t>(b.w()) * s * 4);
    }
  }
  return key;
}

// Skyline bottom-left packer. Returns the used height; positions in items.
struct Skyline {
  struct Seg {
    int x, y, w;
  };
  int width;
  std::vector<Seg> segs;
  explicit Skyline(int w) : width(w), segs{{0, 0, w}} {}

  bool fits(size_t i, int w, int& y) const {
    int x = segs[i].x;
    if (x + w > width) return false;
    int remaining = w;
    y = 0;
    for (size_t j = i; j < segs.size() && remaining > 0; ++j) {
      y = std::max(y, segs[j].y);
      remaining -= segs[j].w;
    }
    return remaining <= 0;
  }
  bool place(int w, int h, int& ox, int& oy) {
    int bestY = 1 << 30, bestX = 0;
    size_t bestI = SIZE_MAX;
    for (size_t i = 0; i < segs.size(); ++i) {
      int y;
      if (fits(i, w, y) && (y + h < bestY || (y + h == bestY && segs[i].x < bestX))) {
        bestY = y + h;
        bestX = segs[i].x;
        bestI = i;
      }
    }
    if (bestI == SIZE_MAX) return false;
    ox = bestX;
    oy = bestY - h;
    Seg n{ox, bestY, w};
    std::vector<Seg> out;
    for (auto& s : segs) {
      int sx0 = s.x, sx1 = s.x + s.w;
      if (sx1 <= ox || sx0 >= ox + w) {
        out.push_back(s);
        continue;
      }
      if (sx0 < ox) out.push_back({sx0, s.y, ox - sx0});
      if (sx1 > ox + w) out.push_back({ox + w, s.y, sx1 - (ox + w)});
    }
    out.push_back(n);
    std::sort(out.begin(), out.end(), [](const Seg& a, const Seg& b) { return a.x < b.x; });
    // merge equal heights
    segs.clear();
    for (auto& s : out) {
      if (!segs.empty() && segs.back().y == s.y && segs.back().x + segs.back().w == s.x) segs.back().w += s.w;
      else segs.push_back(s);
    }
    return true;
  }
};

// Packs every unique image; returns content width and height (base units).
void pack(std::vector<Unique>& us, int pad, int& contentW, int& contentH) {
  std::vector<size_t> order(us.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const Box &ba = us[a].trim, &bb = us[b].trim;
    if (ba.h() != bb.h()) return ba.h() > bb.h();
    if (ba.w() != bb.w()) return ba.w() > bb.w();
    return us[a].firstName < us[b].firstName;
  });
  long area = 0;
  int maxW = 1;
  for (auto& u : us) {
    area += static_cast<long>(u.trim.w() + pad) * (u.trim.h() + pad);
    maxW = std::max(maxW, u.trim.w() + pad);
  }
  int lo = std::max(maxW, static_cast<int>(std::sqrt(static_cast<double>(area)) * 0.6));
  int hi = std::max(lo, static_cast<int>(std::sqrt(static_cast<double>(area)) * 2.2) + 1);
  int step = std::max(1, (hi - lo) / 80);
  long bestArea = -1;
  std::vector<std::pair<int, int>> bestPos;
  for (int W = lo; W <= hi; W += step) {
    Skyline sky(W);
    std::vector<std::pair<int, int>> pos(us.size());
    int usedW = 0, usedH = 0;
    bool ok = true;
    for (size_t i : order) {
      int x, y;
      if (!sky.place(us[i].trim.w() + pad, us[i].trim.h() + pad, x, y)) {
        ok = false;
        break;
      }
      pos[i] = {x, y};
      usedW = std::max(usedW, x + us[i].trim.w());
      usedH = std::max(usedH, y + us[i].trim.h());
    }
    if (!ok) continue;
    long a = static_cast<long>(usedW) * usedH;
    // Prefer the smaller area, then the squarer sheet.
    if (bestArea < 0 || a < bestArea ||
        (a == bestArea && std::abs(usedW - usedH) < std::abs(contentW - contentH))) {
      bestArea = a;
      bestPos = pos;
      contentW = usedW;
      contentH = usedH;
    }
  }
  for (size_t i = 0; i < us.size(); ++i) {
    us[i].x = bestPos[i].first;
    us[i].y = bestPos[i].second;
  }
}

bool writeSurfacePng(cairo_surface_t* s, const fs::path& path) {
  fs::create_directories(path.parent_path());
  fs::path tmp = path;
  tmp += ".tmp";
  if (cairo_surface_write_to_png(s, tmp.c_str()) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "spritepack: cannot write %s\n", path.c_str());
    return false;
  }
  fs::rename(tmp, path);
  return true;
}

// Writes text only when it differs, so an art change that keeps every
// rectangle does not recompile the units.
bool writeIfChanged(const fs::path& path, const std::string& text) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::stringstream ss;
      ss << in.rdbuf();
      if (ss.str() == text) return true;
    }
  }
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

std::string quote(const std::string& s) {
  std::string o = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') o += '\\';
    o += c;
  }
  return o + "\"";
}

std::string emitHeader(const Recipe& r, const std::vector<Packed>& frames, int cw, int ch,
                       const std::string& sourceName) {
  std::ostringstream o;
  o << "// Generated by tools/spritepack from " << sourceName << ". Do not edit.\n"
    << "//\n"
    << "// Sheet " << r.name << ": " << frames.size() << " frames, content " << cw << " by " << ch
    << ", image " << r.folder << "/" << r.name << ".png (also @2x, @4x).\n"
    << "// Frames: number, name, full box; the stored rectangle when trimmed.\n"
    << "// Level objects that measure a frame use its stored size.\n";
  for (size_t i = 0; i < frames.size(); ++i) {
    const Packed& p = frames[i];
    o << "//  " << (i + 1) << " " << p.name << " " << p.fullW << "x" << p.fullH;
    if (p.trim.w() != p.fullW || p.trim.h() != p.fullH)
      o << " (stored " << p.trim.w() << "x" << p.trim.h() << " at " << p.trim.x0 << "," << p.trim.y0 << ")";
    o << "\n";
  }
  o << "#pragma once\n#include \"sprites/spriteSheetModule.h\"\n\nnamespace sprites {\n"
    << "extern const SpriteSheetModule " << r.name << ";\n"
    << "namespace at2x {\nextern const SpriteSheetModule " << r.name << ";\n}\n"
    << "namespace at4x {\nextern const SpriteSheetModule " << r.name << ";\n}\n"
    << "}  // namespace sprites\n";
  return o.str();
}

std::string emitSource(const Recipe& r, const std::vector<Packed>& frames, const std::vector<Unique>& us, int cw,
                       int ch, const std::string& sourceName) {
  std::ostringstream o;
  o << "// Generated by tools/spritepack from " << sourceName << ". Do not edit.\n"
    << "#include \"sprites/" << r.name << ".h\"\n\nnamespace sprites {\nnamespace {\n\n"
    << "constexpr std::string_view kNames[] = {\n";
  for (auto& p : frames) o << "    " << quote(p.name) << ",\n";
  o << "};\n\n";
  std::vector<size_t> idx(frames.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  std::sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return frames[a].name < frames[b].name; });
  o << "constexpr SpriteSheetModule::IndexEntry kIndex[] = {\n";
  for (size_t i : idx) o << "    {" << quote(frames[i].name) << ", " << (i + 1) << "},\n";
  o << "};\n\n";
  for (int s : kScales) {
    o << "constexpr SpriteFrame kFrames" << s << "[] = {\n";
    for (auto& p : frames) {
      const Unique& u = us[p.unique];
      bool trimmed = p.trim.w() != p.fullW || p.trim.h() != p.fullH;
      o << "    {" << u.x * s << ", " << u.y * s << ", " << p.trim.w() * s << ", " << p.trim.h() * s << ", "
        << (trimmed ? "true" : "false") << ", ";
      if (trimmed)
        o << p.trim.x0 * s << ", " << p.trim.y0 * s << ", " << p.fullW * s << ", " << p.fullH * s;
      else
        o << "0, 0, " << p.trim.w() * s << ", " << p.trim.h() * s;
      o << "},\n";
    }
    o << "};\n\n";
  }
  o << "}  // namespace\n\n";
  auto unit = [&](int s, const char* ns) {
    std::string suffix = s == 1 ? "" : "@" + std::to_string(s) + "x";
    std::string image = r.folder + "/" + r.name + suffix + ".png";
    if (*ns) o << "namespace " << ns << " {\n";
    o << "constinit const SpriteSheetModule " << r.name << "{" << quote(r.name + suffix) << ", " << quote(image)
      << ", " << s << ", kFrames" << s << ", kNames, kIndex, " << cw * s << ", " << ch * s << "};\n";
    if (*ns) o << "}  // namespace " << ns << "\n";
  };
  unit(1, "");
  unit(2, "at2x");
  unit(4, "at4x");
  o << "\n}  // namespace sprites\n";
  return o.str();
}

// Multiplies white/grey art by a colour (premultiplied stays premultiplied).
uint32_t tint(uint32_t p, uint32_t rgb) {
  uint32_t a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
  r = r * ((rgb >> 16) & 255) / 255;
  g = g * ((rgb >> 8) & 255) / 255;
  b = b * (rgb & 255) / 255;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

void blitOver(cairo_surface_t* dst, const Image& im, int dx, int dy, uint32_t rgb = 0xFFFFFF) {
  cairo_surface_flush(dst);
  unsigned char* data = cairo_image_surface_get_data(dst);
  int stride = cairo_image_surface_get_stride(dst);
  int W = cairo_image_surface_get_width(dst), H = cairo_image_surface_get_height(dst);
  for (int y = 0; y < im.height; ++y) {
    int ty = dy + y;
    if (ty < 0 || ty >= H) continue;
    uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(ty) * stride);
    for (int x = 0; x < im.width; ++x) {
      int tx = dx + x;
      if (tx < 0 || tx >= W) continue;
      uint32_t s = tint(im.at(x, y), rgb);
      uint32_t sa = s >> 24;
      if (!sa) continue;
      uint32_t d = row[tx];
      uint32_t out = 0;
      for (int sh = 0; sh < 32; sh += 8) {
        uint32_t sc = (s >> sh) & 255, dc = (d >> sh) & 255;
        uint32_t v = sc + dc * (255 - sa) / 255;
        out |= std::min<uint32_t>(v, 255) << sh;
      }
      row[tx] = out;
    }
  }
  cairo_surface_mark_dirty(dst);
}

int contactSheet(Recipe& r, const std::vector<std::string>& order, const std::map<std::string, const FrameDecl*>& decl,
                 const fs::path& out, const std::string& filter, bool framesToo) {
  const int S = 4, gap = 12, label = 16, maxRow = 2600, margin = 16;
  std::map<std::string, Image> big;
  for (auto& n : order) {
    Image im;
    if (!r.render(*decl.at(n), S, im)) return 1;
    big[n] = std::move(im);
  }
  struct Cell {
    std::string title;
    int x, y, w, h;
    std::vector<std::pair<const Image*, uint32_t>> layers;
  };
  std::vector<Cell> cells;
  int x = margin, y = margin + 28, rowH = 0, usedW = 0;
  auto addCell = [&](Cell c) {
    int cellW = std::max(c.w, 60);
    if (x + cellW > maxRow && x > margin) {
      x = margin;
      y += rowH + label + gap;
      rowH = 0;
    }
    c.x = x;
    c.y = y;
    x += cellW + gap;
    rowH = std::max(rowH, c.h);
    usedW = std::max(usedW, x);
    cells.push_back(std::move(c));
  };
  for (auto& p : r.previews) {
    if (!filter.empty() && p.title.find(filter) == std::string::npos) continue;
    Cell c{p.title, 0, 0, 0, 0, {}};
    for (auto& [name, rgb] : p.layers) {
      auto it = big.find(name);
      if (it == big.end()) {
        std::fprintf(stderr, "spritepack: preview '%s' names unknown frame '%s'\n", p.title.c_str(), name.c_str());
        return 1;
      }
      c.w = std::max(c.w, it->second.width);
      c.h = std::max(c.h, it->second.height);
      c.layers.emplace_back(&it->second, rgb);
    }
    addCell(std::move(c));
  }
  if (!r.previews.empty()) {
    x = margin;
    y += rowH + label + gap * 2;
    rowH = 0;
  }
  for (size_t i = 0; i < order.size() && framesToo; ++i) {
    if (!filter.empty() && order[i].find(filter) == std::string::npos) continue;
    const Image& im = big[order[i]];
    addCell({std::to_string(i + 1) + " " + order[i], 0, 0, im.width, im.height, {{&im, 0xFFFFFF}}});
  }
  int W = std::max(usedW + margin, 400), H = y + rowH + label + margin;
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  cairo_t* c = cairo_create(surf);
  cairo_set_source_rgb(c, 0.11, 0.12, 0.15);
  cairo_paint(c);
  cairo_select_font_face(c, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(c, 18);
  cairo_set_source_rgb(c, 0.9, 0.9, 0.9);
  cairo_move_to(c, margin, margin + 16);
  std::string head = r.name + " (" + std::to_string(order.size()) + " frames, shown at 4x)";
  cairo_show_text(c, head.c_str());
  cairo_set_font_size(c, 10);
  for (auto& cell : cells) {
    cairo_set_source_rgb(c, 0.20, 0.21, 0.26);
    cairo_rectangle(c, cell.x, cell.y, cell.w, cell.h);
    cairo_fill(c);
    cairo_set_source_rgb(c, 0.35, 0.37, 0.45);
    cairo_set_line_width(c, 1);
    cairo_rectangle(c, cell.x - 0.5, cell.y - 0.5, cell.w + 1, cell.h + 1);
    cairo_stroke(c);
    cairo_surface_flush(surf);
    for (auto& [im, rgb] : cell.layers)
      blitOver(surf, *im, cell.x + (cell.w - im->width) / 2, cell.y + (cell.h - im->height) / 2, rgb);
    cairo_set_source_rgb(c, 0.85, 0.85, 0.85);
    cairo_move_to(c, cell.x, cell.y + cell.h + 12);
    cairo_show_text(c, cell.title.c_str());
  }
  cairo_destroy(c);
  bool ok = writeSurfacePng(surf, out);
  cairo_surface_destroy(surf);
  return ok ? 0 : 1;
}

int usage() {
  std::fprintf(stderr,
               "usage: spritepack --recipe R.lua --lib DIR (--resources RES --gen GEN | --contact OUT.png | "
               "--image OUT.png)\n");
  return 2;
}

// The one frame at each scale into out (the scale's suffix before ".png").
int singleImage(Recipe& r, const fs::path& out) {
  if (r.frames.size() != 1) {
    std::fprintf(stderr, "spritepack: %s: a picture of its own has one frame, not %zu\n", r.name.c_str(),
                 r.frames.size());
    return 1;
  }
  if (out.extension() != ".png") {
    std::fprintf(stderr, "spritepack: %s: the picture is written as .png\n", out.string().c_str());
    return 1;
  }
  const FrameDecl& f = r.frames.front();
  std::error_code ec;
  if (out.has_parent_path()) fs::create_directories(out.parent_path(), ec);
  for (int s : kScales) {
    Image im;
    if (!r.render(f, s, im)) return 1;
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, im.width, im.height);
    cairo_surface_flush(surf);
    unsigned char* data = cairo_image_surface_get_data(surf);
    const int stride = cairo_image_surface_get_stride(surf);
    for (int y = 0; y < im.height; ++y)
      std::memcpy(data + static_cast<size_t>(y) * stride, &im.px[static_cast<size_t>(y) * im.width],
                  static_cast<size_t>(im.width) * 4);
    cairo_surface_mark_dirty(surf);
    const std::string suffix = s == 1 ? "" : "@" + std::to_string(s) + "x";
    fs::path path = out.parent_path() / (out.stem().string() + suffix + ".png");
    const bool ok = writeSurfacePng(surf, path);
    cairo_surface_destroy(surf);
    if (!ok) return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string recipePath, libDir, resources, gen, contact, sourceName, folder, filter, image;
  bool framesToo = true;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
    if (a == "--recipe") recipePath = next();
    else if (a == "--lib") libDir = next();
    else if (a == "--resources") resources = next();
    else if (a == "--gen") gen = next();
    else if (a == "--contact") contact = next();
    else if (a == "--image") image = next();
    else if (a == "--source-name") sourceName = next();
    else if (a == "--folder") folder = next();
    else if (a == "--filter") filter = next();  // contact sheet: only names containing this
    else if (a == "--previews-only") framesToo = false;
    else return usage();
  }
  if (recipePath.empty() || (contact.empty() && image.empty() && (resources.empty() || gen.empty()))) return usage();
  if (libDir.empty()) libDir = fs::path(recipePath).parent_path() / "lib";
  if (sourceName.empty()) sourceName = fs::path(recipePath).filename();

  Recipe r;
  if (!r.load(recipePath, libDir)) return 1;
  if (fs::path(recipePath).stem() != r.name) {
    std::fprintf(stderr, "spritepack: %s declares sheet '%s'; the file must be named after its sheet\n",
                 recipePath.c_str(), r.name.c_str());
    return 1;
  }
  // The build declares where each image goes; the recipe's own folder only
  // matters when the tool is run by hand.
  if (!folder.empty()) r.folder = folder;
  std::map<std::string, const FrameDecl*> decl;
  std::vector<std::string> order;
  for (auto& f : r.frames) {
    decl[f.name] = &f;
    order.push_back(f.name);
  }
  std::sort(order.begin(), order.end(), byFileName);

  if (!contact.empty()) return contactSheet(r, order, decl, contact, filter, framesToo);
  if (!image.empty()) return singleImage(r, image);

  // Render, trim, dedupe.
  std::vector<std::vector<Image>> renders(order.size(), std::vector<Image>(3));
  std::vector<Packed> frames(order.size());
  std::vector<Unique> uniques;
  std::unordered_map<std::string, int> seen;
  for (size_t i = 0; i < order.size(); ++i) {
    const FrameDecl& f = *decl[order[i]];
    Box b{f.width, f.height, 0, 0};
    bool any = false;
    for (int k = 0; k < 3; ++k) {
      if (!r.render(f, kScales[k], renders[i][k])) return 1;
      Box bk;
      if (alphaBox(renders[i][k], kScales[k], bk)) {
        any = true;
        b = {std::min(b.x0, bk.x0), std::min(b.y0, bk.y0), std::max(b.x1, bk.x1), std::max(b.y1, bk.y1)};
      }
    }
    if (!any) b = {0, 0, 1, 1};  // nothing drawn: one transparent pixel keeps the record valid
    Packed& p = frames[i];
    p.name = f.name;
    p.fullW = f.width;
    p.fullH = f.height;
    p.trim = b;
    std::string key = keyOf(renders[i], b);
    auto it = seen.find(key);
    if (it != seen.end()) {
      p.unique = it->second;
    } else {
      p.unique = static_cast<int>(uniques.size());
      seen.emplace(std::move(key), p.unique);
      uniques.push_back({b, &renders[i], 0, 0, f.name});
    }
  }
  int cw = 0, ch = 0;
  pack(uniques, r.padding, cw, ch);

  fs::path resDir = fs::path(resources) / r.folder;
  for (int k = 0; k < 3; ++k) {
    int s = kScales[k];
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cw * s, ch * s);
    cairo_surface_flush(surf);
    unsigned char* data = cairo_image_surface_get_data(surf);
    int stride = cairo_image_surface_get_stride(surf);
    for (auto& u : uniques) {
      const Image& im = (*u.imgs)[k];
      for (int y = 0; y < u.trim.h() * s; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(u.y * s + y) * stride);
        const uint32_t* src = &im.px[static_cast<size_t>(u.trim.y0 * s + y) * im.width + u.trim.x0 * s];
        std::memcpy(row + u.x * s, src, static_cast<size_t>(u.trim.w()) * s * 4);
      }
    }
    cairo_surface_mark_dirty(surf);
    std::string suffix = s == 1 ? "" : "@" + std::to_string(s) + "x";
    bool ok = writeSurfacePng(surf, resDir / (r.name + suffix + ".png"));
    cairo_surface_destroy(surf);
    if (!ok) return 1;
  }
  fs::path genDir(gen);
  if (!writeIfChanged(genDir / (r.name + ".h"), emitHeader(r, frames, cw, ch, sourceName)) ||
      !writeIfChanged(genDir / (r.name + ".cpp"), emitSource(r, frames, uniques, cw, ch, sourceName))) {
    std::fprintf(stderr, "spritepack: cannot write the units of %s into %s\n", r.name.c_str(), gen.c_str());
    return 1;
  }
  return 0;
}
