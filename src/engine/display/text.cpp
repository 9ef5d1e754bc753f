/*
 * Turns strings into textured quads. A font resolves to a file, the file and a pixel size open a
 * TTF_Font, and the layout places glyphs in whole pixels that are scaled back to content units at
 * the end. Measuring stops there; only emit() goes on to rasterize glyphs into shared atlas pages
 * and write quads. A Text keeps its layout until its string, font, size or box width is set or the
 * screen scale gives another pixel size. Adjusters, registered names, open fonts and the atlas are
 * function-local statics used without locks, so calls belong on one thread.
 */
#include "engine/display/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/display/texture.h"
#include "engine/storage/files.h"

namespace engine::display {

// ---- size adjusters ---------------------------------------------------------

namespace {
struct Adjuster {
  int id;
  TextSizeAdjuster fn;
};
std::vector<Adjuster>& adjusters() {
  static std::vector<Adjuster> a;
  return a;
}
// Not reset by clearTextSizeAdjusters(), so an id kept from before a clear does not match an
// adjuster added later.
int g_nextAdjuster = 1;
}  // namespace

// An empty function uses up an id but is not stored: the chain would throw on calling it, and
// removing that id later simply finds nothing.
int addTextSizeAdjuster(TextSizeAdjuster fn) {
  int id = g_nextAdjuster++;
  if (fn) adjusters().push_back({id, std::move(fn)});
  return id;
}

void removeTextSizeAdjuster(int id) {
  auto& a = adjusters();
  a.erase(std::remove_if(a.begin(), a.end(), [id](const Adjuster& x) { return x.id == id; }), a.end());
}

void clearTextSizeAdjusters() { adjusters().clear(); }

// Example: A (adds 2) is installed first, then B (doubles). A size of 10 goes through B to 20,
// then through A to 22. With no adjusters the size comes back unchanged.
float adjustedTextSize(std::string_view text, const Font& font, float size) {
  // A copy: an adjuster may add or remove adjusters.
  std::vector<Adjuster> chain = adjusters();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    float next = it->fn(TextCall{text, font, size});
    // NaN or infinity is ignored and the previous size carries on. Zero and negative answers pass
    // here; the Text constructor raises them to 1 through saneSize().
    if (std::isfinite(next)) size = next;
  }
  return size;
}

// ---- fonts --------------------------------------------------------------------

namespace {
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kFallback = "DejaVuSans.ttf";
constexpr const char* kFallbackBold = "DejaVuSans-Bold.ttf";

struct Family {
  const char* name;
  const char* file;
};
// Matched exactly, case included. The short lower-case names at the end are aliases for files
// listed above them.
constexpr Family kFamilies[] = {
    {"DejaVu Sans", "DejaVuSans.ttf"},
    {"DejaVu Sans Bold", "DejaVuSans-Bold.ttf"},
    {"DejaVu Sans Oblique", "DejaVuSans-Oblique.ttf"},
    {"DejaVu Sans Bold Oblique", "DejaVuSans-BoldOblique.ttf"},
    {"DejaVu Sans ExtraLight", "DejaVuSans-ExtraLight.ttf"},
    {"DejaVu Sans Condensed", "DejaVuSansCondensed.ttf"},
    {"DejaVu Sans Condensed Bold", "DejaVuSansCondensed-Bold.ttf"},
    {"DejaVu Sans Mono", "DejaVuSansMono.ttf"},
    {"DejaVu Sans Mono Bold", "DejaVuSansMono-Bold.ttf"},
    {"DejaVu Serif", "DejaVuSerif.ttf"},
    {"DejaVu Serif Bold", "DejaVuSerif-Bold.ttf"},
    {"sans", "DejaVuSans.ttf"},
    {"sans-bold", "DejaVuSans-Bold.ttf"},
    {"serif", "DejaVuSerif.ttf"},
    {"monospace", "DejaVuSansMono.ttf"},
};

std::map<std::string, std::string, std::less<>>& registered() {
  static std::map<std::string, std::string, std::less<>> r;
  return r;
}

bool exists(const std::string& p) { return storage::isRegularFile(p); }

// Only the name is lowered before comparing, so the suffixes passed in must be lower case.
// "Title.TTF" matches ".ttf".
bool looksLikeFile(std::string_view n) {
  auto ends = [&](std::string_view e) {
    if (n.size() < e.size()) return false;
    for (size_t i = 0; i < e.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(n[n.size() - e.size() + i])) != e[i]) return false;
    return true;
  };
  return ends(".ttf") || ends(".otf") || ends(".ttc");
}

// Keyed by the whole line. Fonts are looked up again at each layout, so a missing font would
// otherwise log every time its text changes.
void sayOnce(const std::string& line) {
  static std::set<std::string> said;
  if (said.insert(line).second) log::print(line);
}
}  // namespace

// Registering a name again replaces its file. The path is resolved and checked only in fontFile(),
// and a text already laid out keeps its old font until it is laid out again.
void registerFont(std::string name, std::string file) { registered()[std::move(name)] = std::move(file); }

// A registered name hides a built-in family of the same name, and if its file is missing the
// lookup goes straight to the fallback without trying the family table. The file system is asked
// on each call, so a font that turns up later is picked up by the next layout.
std::string fontFile(const Font& f) {
  std::string fallback = std::string(kFontDir) + (f.system && f.bold ? kFallbackBold : kFallback);
  if (!f.system) {
    if (auto it = registered().find(f.name); it != registered().end()) {
      std::string p = resolvePath(it->second);
      if (exists(p)) return p;
      sayOnce("display: font file \"" + p + "\" of \"" + f.name + "\" is missing; using DejaVu Sans");
    } else {
      // Set when the name is a known family whose file is not installed; such a name is then not
      // tried as a path.
      bool found = false;
      for (const auto& fam : kFamilies)
        if (f.name == fam.name) {
          std::string p = std::string(kFontDir) + fam.file;
          if (exists(p)) return p;
          found = true;
        }
      if (!found && looksLikeFile(f.name)) {
        std::string p = resolvePath(f.name);
        if (exists(p)) return p;
      }
      if (!f.name.empty()) sayOnce("display: no font \"" + f.name + "\"; using DejaVu Sans");
    }
  }
  if (exists(fallback)) return fallback;
  sayOnce("display: fallback font " + fallback + " is missing; texts show nothing");
  // An empty result makes layOut() leave fontId at -1 and produce no glyphs, which emit() takes as
  // nothing to draw.
  return {};
}

namespace {

// The outcome of the first attempt is kept, so a failed start is logged once and not retried.
bool ttfReady() {
  static bool tried = false, ok = false;
  if (!tried) {
    tried = true;
    ok = TTF_WasInit() || TTF_Init() == 0;
    if (!ok) log::printf("display: font engine unavailable: %s", TTF_GetError());
  }
  return ok;
}

// Open fonts by file id and pixel size. Files are only ever appended, so an id stays valid and can
// be part of the atlas key.
struct FontCache {
  std::vector<std::string> files;  // font id -> file
  std::map<std::pair<int, int>, TTF_Font*> open;

  ~FontCache() {
    for (auto& [key, f] : open)
      if (f) TTF_CloseFont(f);
  }

  int idOf(const std::string& file) {
    for (size_t i = 0; i < files.size(); ++i)
      if (files[i] == file) return static_cast<int>(i);
    files.push_back(file);
    return static_cast<int>(files.size()) - 1;
  }
  // The id must come from idOf(). May return null.
  TTF_Font* get(int id, int px) {
    auto key = std::make_pair(id, px);
    if (auto it = open.find(key); it != open.end()) return it->second;
    const std::string& path = files[static_cast<size_t>(id)];
    // Opened by the checked descriptor: a pipe swapped in under the font's
    // name after fontFile() looked would hang the font loader.
    std::string why;
    auto file = storage::openRegularFile(path, &why);
    TTF_Font* f = file && ttfReady() ? TTF_OpenFont(file->name().c_str(), px) : nullptr;
    if (!f) sayOnce("display: cannot open font " + path + ": " + (file ? std::string(TTF_GetError()) : why));
    // Failures are stored as null too, so a font that cannot be opened is not tried again at that
    // size.
    open[key] = f;
    return f;
  }
};
FontCache& fonts() {
  static FontCache c;
  return c;
}

// ---- glyph atlas ----------------------------------------------------------------

constexpr int kPage = 1024;

struct Slot {
  int page = -1;     // -1: nothing to draw (blank glyph)
  int x = 0, y = 0;  // in the page
  int w = 0, h = 0;
  int offX = 0, offY = 0;  // bitmap top-left relative to (pen x, line top)
};

// Glyphs are packed in rows (shelves) from the top down. shelfY is the top of the current row,
// shelfH its tallest glyph so far, cursorX the next free column.
struct Page {
  TexturePtr tex;
  int shelfY = 0, shelfH = 0, cursorX = 0;
};

struct Atlas {
  std::vector<Page> pages;
  std::unordered_map<uint64_t, Slot> slots;

  // The font id takes the top 16 bits, the pixel size the next 16, the code point the low 32. Font
  // 1 at 21 pixels with 'A' gives 0x0001001500000041. Layout clamps sizes to 2048, so the mask
  // cuts nothing off.
  static uint64_t key(int font, int px, uint32_t cp) {
    return (static_cast<uint64_t>(font) << 48) | (static_cast<uint64_t>(px & 0xffff) << 32) | cp;
  }

  // Finds room for a w by h bitmap on the last page. On an empty page a 10x20 glyph lands at (0,0)
  // and moves the cursor to 11 with a row height of 21; an 8x30 one then lands at (11,0) and
  // raises the row to 31, where the next row will start. A row can still grow because nothing lies
  // below it yet.
  bool place(int w, int h, int& page, int& x, int& y) {
    const int pad = 1;  // keeps linear filtering from bleeding neighbours in
    if (w + pad > kPage || h + pad > kPage) return false;
    // The first round tries the last page and adds a new one if it is full or there is none; the
    // second then fits, as the size was checked above.
    for (int tries = 0; tries < 2; ++tries) {
      if (!pages.empty()) {
        Page& p = pages.back();
        if (p.cursorX + w + pad > kPage) {
          p.shelfY += p.shelfH;
          p.shelfH = 0;
          p.cursorX = 0;
        }
        if (p.shelfY + h + pad <= kPage) {
          page = static_cast<int>(pages.size()) - 1;
          x = p.cursorX;
          y = p.shelfY;
          p.cursorX += w + pad;
          p.shelfH = std::max(p.shelfH, h + pad);
          return true;
        }
      }
      std::vector<uint8_t> blank(static_cast<size_t>(kPage) * kPage * 4, 0);
      Page np;
      np.tex = Texture::fromPixels(kPage, kPage, blank.data(), TextureFilter::linear, TextureFilter::linear,
                                   "glyph atlas");
      pages.push_back(std::move(np));
    }
    return false;
  }

  // Results are kept for blank and failed glyphs too (page -1), so each combination is rendered at
  // most once.
  const Slot& glyph(TTF_Font* font, int fontId, int px, uint32_t cp) {
    uint64_t k = key(fontId, px, cp);
    if (auto it = slots.find(k); it != slots.end()) return it->second;
    Slot s;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    SDL_Surface* raw = nullptr;
    if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &adv) == 0)
      raw = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
    SDL_Surface* surf = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (raw) SDL_FreeSurface(raw);
    if (surf) {
      SDL_LockSurface(surf);
      const auto* px8 = static_cast<const uint8_t*>(surf->pixels);
      // Starts as an inverted box, so a surface with no visible pixel leaves x1 below x0 and takes
      // no atlas space. Otherwise it shrinks to the visible pixels, and offX and offY make up for
      // the trimmed margin.
      int x0 = surf->w, y0 = surf->h, x1 = -1, y1 = -1;
      for (int y = 0; y < surf->h; ++y)
        for (int x = 0; x < surf->w; ++x)
          if (px8[y * surf->pitch + x * 4 + 3]) {
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
          }
      int pg = 0, ax = 0, ay = 0;
      if (x1 >= x0 && place(x1 - x0 + 1, y1 - y0 + 1, pg, ax, ay)) {
        // The rendered glyph's left edge is at the pen unless the glyph
        // hangs left of it; its top is the line top unless it rises above
        // the ascent.
        int originX = std::min(0, minx), originY = std::min(0, TTF_FontAscent(font) - maxy);
        s.page = pg;
        s.x = ax;
        s.y = ay;
        s.w = x1 - x0 + 1;
        s.h = y1 - y0 + 1;
        s.offX = originX + x0;
        s.offY = originY + y0;
        Page& p = pages[static_cast<size_t>(pg)];
        // Atlas textures come from memory and have no path, so Texture::glId() keeps their pixels
        // after upload. That lets glyphs be added later and the page be uploaded again to a new GL
        // context.
        auto& dst = p.tex->premultipliedPixels();
        for (int y = 0; y < s.h; ++y)
          for (int x = 0; x < s.w; ++x) {
            uint8_t a = px8[(y0 + y) * surf->pitch + (x0 + x) * 4 + 3];
            size_t i = (static_cast<size_t>(ay + y) * kPage + ax + x) * 4;
            // Coverage in all four channels is premultiplied white, which the vertex colour can
            // then tint.
            dst[i] = dst[i + 1] = dst[i + 2] = dst[i + 3] = a;
          }
        p.tex->markDirty();
      }
      SDL_UnlockSurface(surf);
      SDL_FreeSurface(surf);
    }
    return slots.emplace(k, s).first->second;
  }
};
Atlas& atlas() {
  static Atlas a;
  return a;
}

// UTF-8 to code points; malformed bytes become U+FFFD.
std::vector<uint32_t> decodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // Sequence length from the lead byte; 0 for a stray continuation byte or an invalid lead.
    // Example: C3 A9 has length 2, keeps 3 from the lead, and (3 << 6) | 0x29 gives U+00E9.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
      out.push_back(0xfffd);
      ++i;
      continue;
    }
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((d >> 6) != 2) ok = false;
      cp = (cp << 6) | (d & 0x3f);
    }
    out.push_back(ok ? cp : 0xfffd);
    // After a bad sequence only the lead byte is skipped, so a valid character right behind it is
    // still decoded.
    i += ok ? static_cast<size_t>(len) : 1;
  }
  return out;
}

}  // namespace

// ---- layout ---------------------------------------------------------------------------

struct Text::Layout {
  int fontId = -1;
  int px = 0;             // pixel size the glyphs are laid out and drawn at
  float toContent = 1;    // content units per layout pixel
  int lineSkip = 0, fontHeight = 0;
  struct Glyph {
    uint32_t cp;
    int penX;  // relative to its line's left edge
    int line;
  };
  std::vector<Glyph> glyphs;
  std::vector<int> lineWidth;
  // Width in pixels that lines are aligned in: the longest line or the fixed width, whichever is
  // larger.
  int boxWidth = 0;
  float width = 0, height = 0;  // content units
  bool rasterized = false;
  // Runs parallel to glyphs: emit() reads both with the same index.
  std::vector<Slot> slots;  // per glyph, once drawn
};

namespace {
// Works in whole pixels and keeps one factor back to content units. Size 15 at scale 1.5 is 22.5,
// rounded to 23 pixels; toContent is then 15/23, so the text still measures as size 15 and the
// rounding only affects sharpness.
std::shared_ptr<Text::Layout> layOut(std::string_view text, const Font& font, float size, float fixedWidth) {
  auto L = std::make_shared<Text::Layout>();
  float scale = screen::current().scale;
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
  L->px = std::clamp(static_cast<int>(std::lround(size * scale)), 1, 2048);
  L->toContent = size / static_cast<float>(L->px);
  std::string file = fontFile(font);
  TTF_Font* f = nullptr;
  if (!file.empty()) {
    L->fontId = fonts().idOf(file);
    f = fonts().get(L->fontId, L->px);
  }
  std::vector<uint32_t> cps = decodeUtf8(text);
  int line = 0, pen = 0;
  uint32_t prev = 0;
  // There is always at least one line, so an empty text counts as one line and the max_element
  // below has something to point at. A trailing "\n" adds an empty line.
  L->lineWidth.push_back(0);
  if (f) {
    L->lineSkip = TTF_FontLineSkip(f);
    L->fontHeight = TTF_FontHeight(f);
    for (uint32_t cp : cps) {
      // Makes "\r\n" a single line break.
      if (cp == '\r') continue;
      if (cp == '\n') {
        L->lineWidth[static_cast<size_t>(line)] = pen;
        L->lineWidth.push_back(0);
        ++line;
        pen = 0;
        // No kerning between the last glyph of one line and the first of the next.
        prev = 0;
        continue;
      }
      // Replaced before kerning and metrics, so the layout and the drawn glyph agree.
      if (!TTF_GlyphIsProvided32(f, cp)) cp = '?';
      if (prev) pen += TTF_GetFontKerningSizeGlyphs32(f, prev, cp);
      int minx, maxx, miny, maxy, adv = 0;
      if (TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &adv) != 0) adv = 0;
      L->glyphs.push_back({cp, pen, line});
      pen += adv;
      prev = cp;
    }
    L->lineWidth[static_cast<size_t>(line)] = pen;
  }
  int widest = *std::max_element(L->lineWidth.begin(), L->lineWidth.end());
  int fixedPx = fixedWidth > 0 ? static_cast<int>(std::lround(fixedWidth / L->toContent)) : 0;
  L->boxWidth = std::max(widest, fixedPx);
  int lines = static_cast<int>(L->lineWidth.size());
  L->width = fixedWidth > 0 ? fixedWidth : static_cast<float>(widest) * L->toContent;
  // All lines but the last count with the line skip, the last with the full glyph height. Without
  // an open font the height is 0.
  L->height = f ? static_cast<float>((lines - 1) * L->lineSkip + L->fontHeight) * L->toContent : 0;
  return L;
}
}  // namespace

// Lays out and throws the result away, leaving the atlas alone. Adjusters are not applied: to
// match a text made with the positional form, pass the result of adjustedTextSize().
TextSize measureText(std::string_view text, const Font& font, float size) {
  auto L = layOut(text, font, size, 0);
  return {L->width, L->height};
}

// ---- Text ------------------------------------------------------------------------------

namespace {
float saneSize(float s) { return std::isfinite(s) && s >= 1 ? s : 1; }
}  // namespace

Text::Text(const TextOptions& o)
    : text_(o.text),
      font_(o.font),
      size_(saneSize(o.fontSize)),
      align_(o.align),
      fixedWidth_(std::isfinite(o.width) ? std::max(0.0f, o.width) : 0) {}

void Text::setText(std::string_view s) {
  // Setting the same string each frame costs a comparison, not a new layout.
  if (s == text_) return;
  text_ = std::string(s);
  dirty_ = true;
}
void Text::setFont(const Font& f) {
  font_ = f;
  dirty_ = true;
}
void Text::setFontSize(float s) {
  size_ = saneSize(s);
  dirty_ = true;
}
// Leaves the layout valid, because alignment is only applied when emit() places the lines.
void Text::setAlign(TextAlign a) { align_ = a; }
void Text::setBoxWidth(float w) {
  fixedWidth_ = std::isfinite(w) ? std::max(0.0f, w) : 0;
  dirty_ = true;
}

// Even const queries such as width() may rebuild the cache here. A new layout starts without atlas
// slots, so the next emit() fetches them again.
Text::Layout& Text::layout() const {
  float scale = screen::current().scale;
  // Must stay the same formula as in layOut(); if the two disagreed, the layout would be rebuilt
  // on every call.
  int px = std::clamp(static_cast<int>(std::lround(size_ * (scale > 0 && std::isfinite(scale) ? scale : 1))), 1, 2048);
  if (dirty_ || !layout_ || layout_->px != px) {
    layout_ = layOut(text_, font_, size_, fixedWidth_);
    dirty_ = false;
  }
  return *layout_;
}

int Text::numLines() const { return static_cast<int>(layout().lineWidth.size()); }
float Text::width() const { return layout().width; }
float Text::height() const { return layout().height; }

void Text::emit(DrawList& out, const Affine& t, float alpha) const {
  Layout& L = layout();  // its cache of atlas slots fills on first draw
  if (L.glyphs.empty() || L.fontId < 0) return;
  if (!L.rasterized) {
    TTF_Font* f = fonts().get(L.fontId, L.px);
    if (!f) return;
    L.slots.clear();
    for (const auto& g : L.glyphs) L.slots.push_back(atlas().glyph(f, L.fontId, L.px, g.cp));
    L.rasterized = true;
  }
  const float k = L.toContent;
  const float inv = 1.0f / kPage;
  // Only divides the gradient position, which runs over the whole text and not over each line; the
  // 1 avoids dividing by zero.
  const float h = L.height > 0 ? L.height : 1;
  for (size_t i = 0; i < L.glyphs.size(); ++i) {
    const Slot& s = L.slots[i];
    if (s.page < 0) continue;
    const auto& g = L.glyphs[i];
    // Not negative, since boxWidth is at least the longest line. With a box of 150 pixels and a
    // line of 90, the line starts at 0, 30 or 60 for left, center and right.
    int slack = L.boxWidth - L.lineWidth[static_cast<size_t>(g.line)];
    int lineX = align_ == TextAlign::left ? 0 : align_ == TextAlign::center ? slack / 2 : slack;
    float x0 = static_cast<float>(lineX + g.penX + s.offX) * k;
    float y0 = static_cast<float>(g.line * L.lineSkip + s.offY) * k;
    float x1 = x0 + static_cast<float>(s.w) * k, y1 = y0 + static_cast<float>(s.h) * k;
    const Texture* tex = atlas().pages[static_cast<size_t>(s.page)].tex.get();
    auto sp = out.add(4, 6, tex, blend_);
    uint32_t cTop = fillAt(y0 / h, alpha), cBottom = gradient_ ? fillAt(y1 / h, alpha) : cTop;
    float u0 = s.x * inv, v0 = s.y * inv, u1 = (s.x + s.w) * inv, v1 = (s.y + s.h) * inv;
    Vec2 p0 = t.apply(x0, y0), p1 = t.apply(x1, y0), p2 = t.apply(x1, y1), p3 = t.apply(x0, y1);
    sp.v[0] = {p0.x, p0.y, u0, v0, cTop};
    sp.v[1] = {p1.x, p1.y, u1, v0, cTop};
    sp.v[2] = {p2.x, p2.y, u1, v1, cBottom};
    sp.v[3] = {p3.x, p3.y, u0, v1, cBottom};
    const uint32_t q[6] = {0, 1, 2, 0, 2, 3};
    // Indices count from the start of the list's vertices, so each one is shifted by the base of
    // this quad.
    for (int j = 0; j < 6; ++j) sp.i[j] = sp.base + q[j];
  }
}

// The chain sees the text and font as passed in. The options form does not run it, so the size is
// adjusted once.
TextPtr newText(const GroupPtr& parent, std::string_view text, float x, float y, const Font& font, float size) {
  TextOptions o;
  o.text = std::string(text);
  o.x = x;
  o.y = y;
  o.font = font;
  o.fontSize = adjustedTextSize(text, font, size);
  return newText(parent, o);
}

TextPtr newText(const GroupPtr& parent, const TextOptions& o) {
  auto t = std::make_shared<Text>(o);
  t->setPosition(o.x, o.y);
  parentOrStage(parent)->insert(t);
  return t;
}

}  // namespace engine::display
