// Lua vocabulary of the art recipes. Everything is in base content units: the
// context arrives scaled for the output scale, so a recipe never knows which
// scale it is drawing.
#include "recipe.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace spritepack {
namespace {

// Exposes cairo drawing to Lua as global functions, runs a recipe script to collect its
// declarations, then rasterises one declared frame at a time. Recipe::load registers the table of
// C functions and executes the script, during which sheet, frame and preview fill the Recipe that
// g_recipe points to. Recipe::render later calls a frame's stored Lua function with g_cr set, and
// the drawing functions reach the surface through that pointer. Loading must therefore come first,
// and the Lua state has to outlive every render. Bad arguments raise Lua errors, which end the
// script or drawing call and come back as false.
cairo_t* g_cr = nullptr;  // the context of the frame being drawn
// Set only while load runs the script, because the declaration functions get nothing but the Lua
// state and need a way to find the object they fill.
Recipe* g_recipe = nullptr;
// Set by render for each frame and read by l_text, which has to put antialiasing into its font
// options separately from the context's own setting.
bool g_antialias = true;

// luaL_error does not return, so callers can use the result without a null check. At script top
// level g_cr is null, so a drawing call there becomes a Lua error.
cairo_t* cr(lua_State* L) {
  if (!g_cr) luaL_error(L, "drawing call outside a frame's drawing function");
  return g_cr;
}

double num(lua_State* L, int i) { return luaL_checknumber(L, i); }

struct Rgba {
  double r = 1, g = 1, b = 1, a = 1;
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts 6 or 8 hex digits with an optional leading '#'; a missing fourth pair leaves alpha at
// 255. "#ff8000" becomes v = {255, 128, 0, 255}, so out is about (1, 0.502, 0, 1). On failure out
// is left as it was.
bool parseHex(std::string_view s, Rgba& out) {
  if (!s.empty() && s[0] == '#') s.remove_prefix(1);
  if (s.size() != 6 && s.size() != 8) return false;
  int v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < s.size() / 2; ++i) {
    int hi = hexDigit(s[2 * i]), lo = hexDigit(s[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    v[i] = hi * 16 + lo;
  }
  out = {v[0] / 255.0, v[1] / 255.0, v[2] / 255.0, v[3] / 255.0};
  return true;
}

// Reads a colour starting at stack index i: "#rrggbb" [alpha] | grey [alpha] |
// r g b [alpha] (numbers 0..1) | a table holding any of these. Returns the
// number of stack slots used.
int readColor(lua_State* L, int i, Rgba& c) {
  // The elements are unpacked above the current top and parsed as if they were plain arguments, so
  // {"#ff0000", 0.5} is read from base + 1 onward. Index i has to be positive, since a negative
  // one would shift with each push. Resetting the top discards the copies, and the table counts as
  // one used slot.
  if (lua_istable(L, i)) {
    int n = static_cast<int>(lua_rawlen(L, i));
    int base = lua_gettop(L);
    for (int k = 1; k <= n; ++k) lua_rawgeti(L, i, k);
    readColor(L, base + 1, c);
    lua_settop(L, base);
    return 1;
  }
  // The exact type is tested because lua_isstring is also true for numbers, which would send a
  // grey level such as 0.5 to the hex parser.
  if (lua_type(L, i) == LUA_TSTRING) {
    if (!parseHex(lua_tostring(L, i), c)) luaL_error(L, "bad colour '%s'", lua_tostring(L, i));
    // A number after the string replaces the alpha, including one given by an 8-digit colour.
    if (lua_isnumber(L, i + 1)) {
      c.a = lua_tonumber(L, i + 1);
      return 2;
    }
    return 1;
  }
  // Counts consecutive numbers, stopping at four or at the first slot that is not a number; the
  // count alone selects the form. Two values 0.2, 0.5 mean grey 0.2 at half opacity, not red and
  // green.
  int n = 0;
  double v[4];
  while (n < 4 && lua_isnumber(L, i + n)) {
    v[n] = lua_tonumber(L, i + n);
    ++n;
  }
  if (n == 1) c = {v[0], v[0], v[0], 1};
  else if (n == 2) c = {v[0], v[0], v[0], v[1]};
  else if (n == 3) c = {v[0], v[1], v[2], 1};
  else if (n == 4) c = {v[0], v[1], v[2], v[3]};
  else luaL_error(L, "colour expected at argument %d", i);
  return n;
}

// ---- state ---------------------------------------------------------------
int l_color(lua_State* L) {
  Rgba c;
  readColor(L, 1, c);
  cairo_set_source_rgba(cr(L), c.r, c.g, c.b, c.a);
  return 0;
}

// Each stop is a table holding an offset followed by a colour in any form readColor takes, such as
// {0.5, "#ff0000", 0.8} or {0, 1, 1, 1}.
void addStops(lua_State* L, int tableIndex, cairo_pattern_t* p) {
  luaL_checktype(L, tableIndex, LUA_TTABLE);
  int n = static_cast<int>(lua_rawlen(L, tableIndex));
  for (int k = 1; k <= n; ++k) {
    lua_rawgeti(L, tableIndex, k);
    int st = lua_gettop(L);
    luaL_checktype(L, st, LUA_TTABLE);
    int m = static_cast<int>(lua_rawlen(L, st));
    // Spreads the stop over the stack so that the offset lands at st + 1 and the colour starts at
    // st + 2. Nothing lies above the last element, so readColor cannot run on into unrelated
    // values.
    for (int j = 1; j <= m; ++j) lua_rawgeti(L, st, j);
    double t = luaL_checknumber(L, st + 1);
    Rgba c;
    readColor(L, st + 2, c);
    cairo_pattern_add_color_stop_rgba(p, t, c.r, c.g, c.b, c.a);
    // Drops the stop table together with its unpacked elements, so the next iteration starts from
    // the same height.
    lua_settop(L, st - 1);
  }
}

int l_linear(lua_State* L) {
  cairo_pattern_t* p = cairo_pattern_create_linear(num(L, 1), num(L, 2), num(L, 3), num(L, 4));
  addStops(L, 5, p);
  // The context takes its own reference, so the destroy below only gives up the local one. Cairo
  // ties the pattern to the transform in force here, so a later translate or scale does not move
  // the gradient.
  cairo_set_source(cr(L), p);
  cairo_pattern_destroy(p);
  return 0;
}

int l_radial(lua_State* L) {
  // radial(cx, cy, r0, r1, stops)
  double cx = num(L, 1), cy = num(L, 2);
  // Both circles share one centre, so the gradient runs evenly outward from r0 to r1.
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, num(L, 3), cx, cy, num(L, 4));
  addStops(L, 5, p);
  cairo_set_source(cr(L), p);
  cairo_pattern_destroy(p);
  return 0;
}

// The operator stays in force for later drawing until it is changed or an enclosing pop restores
// the earlier one. An unknown word is an error here, whereas linecap and linejoin fall back to a
// default.
int l_mode(lua_State* L) {
  std::string_view m = luaL_checkstring(L, 1);
  cairo_operator_t op = CAIRO_OPERATOR_OVER;
  if (m == "over") op = CAIRO_OPERATOR_OVER;
  else if (m == "clear") op = CAIRO_OPERATOR_CLEAR;
  else if (m == "source") op = CAIRO_OPERATOR_SOURCE;
  else if (m == "atop") op = CAIRO_OPERATOR_ATOP;
  else if (m == "in") op = CAIRO_OPERATOR_IN;
  else if (m == "destout") op = CAIRO_OPERATOR_DEST_OUT;
  else luaL_error(L, "unknown mode '%s'", lua_tostring(L, 1));
  cairo_set_operator(cr(L), op);
  return 0;
}

int l_evenodd(lua_State* L) {
  // Calling it without arguments turns the rule on, but an explicit nil counts as an argument and
  // turns it off, as false does.
  bool on = lua_isnone(L, 1) || lua_toboolean(L, 1);
  cairo_set_fill_rule(cr(L), on ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  return 0;
}

int l_linecap(lua_State* L) {
  std::string_view m = luaL_checkstring(L, 1);
  cairo_set_line_cap(cr(L), m == "round" ? CAIRO_LINE_CAP_ROUND : m == "square" ? CAIRO_LINE_CAP_SQUARE
                                                                                : CAIRO_LINE_CAP_BUTT);
  return 0;
}

int l_linejoin(lua_State* L) {
  std::string_view m = luaL_checkstring(L, 1);
  cairo_set_line_join(cr(L), m == "round" ? CAIRO_LINE_JOIN_ROUND : m == "bevel" ? CAIRO_LINE_JOIN_BEVEL
                                                                                 : CAIRO_LINE_JOIN_MITER);
  return 0;
}

// Arguments are alternating on and off lengths. With no arguments the array is empty, which makes
// cairo draw solid lines again.
int l_dash(lua_State* L) {
  std::vector<double> d;
  int n = lua_gettop(L);
  for (int i = 1; i <= n; ++i) d.push_back(num(L, i));
  cairo_set_dash(cr(L), d.data(), static_cast<int>(d.size()), 0);
  return 0;
}

// Saves colour, transform, clip, operator and line settings. Cairo keeps the current path outside
// this state, so a path begun before push is still there after pop.
int l_push(lua_State* L) {
  cairo_save(cr(L));
  return 0;
}
int l_pop(lua_State* L) {
  cairo_restore(cr(L));
  return 0;
}
int l_translate(lua_State* L) {
  cairo_translate(cr(L), num(L, 1), num(L, 2));
  return 0;
}
int l_rotate(lua_State* L) {
  // Recipes give angles in degrees while cairo takes radians. With y pointing down, a positive
  // angle turns clockwise.
  cairo_rotate(cr(L), num(L, 1) * M_PI / 180.0);
  return 0;
}
int l_scale(lua_State* L) {
  double sx = num(L, 1);
  // A single argument scales both axes equally.
  cairo_scale(cr(L), sx, luaL_optnumber(L, 2, sx));
  return 0;
}

// ---- paths ---------------------------------------------------------------
int l_newpath(lua_State* L) {
  cairo_new_path(cr(L));
  return 0;
}
int l_moveto(lua_State* L) {
  cairo_move_to(cr(L), num(L, 1), num(L, 2));
  return 0;
}
int l_lineto(lua_State* L) {
  cairo_line_to(cr(L), num(L, 1), num(L, 2));
  return 0;
}
int l_curveto(lua_State* L) {
  cairo_curve_to(cr(L), num(L, 1), num(L, 2), num(L, 3), num(L, 4), num(L, 5), num(L, 6));
  return 0;
}
int l_closepath(lua_State* L) {
  cairo_close_path(cr(L));
  return 0;
}
// Sweeps towards increasing angles; cairo adds full turns to an end angle smaller than the start.
// From 270 to 90 it therefore covers 180 degrees through 0. An existing current point is joined to
// the start of the arc by a line.
int l_arc(lua_State* L) {
  cairo_arc(cr(L), num(L, 1), num(L, 2), num(L, 3), num(L, 4) * M_PI / 180.0, num(L, 5) * M_PI / 180.0);
  return 0;
}
// Takes the same arguments as arc but sweeps towards decreasing angles, which is how a recipe
// draws the inner edge of a ring segment back to its start.
int l_arcn(lua_State* L) {
  cairo_arc_negative(cr(L), num(L, 1), num(L, 2), num(L, 3), num(L, 4) * M_PI / 180.0,
                     num(L, 5) * M_PI / 180.0);
  return 0;
}

void roundedRectPath(cairo_t* c, double x, double y, double w, double h, double r) {
  // Limits the radius to half the shorter side, or opposite corners would overlap. For a 10 by 4
  // box with radius 5 it becomes 2, giving fully rounded ends.
  r = std::min(r, std::min(w, h) / 2);
  // Forgets the current point so the first arc is not joined by a line to whatever was added
  // before. The four arcs then run from the top right corner onward, and cairo supplies the
  // straight edges between them.
  cairo_new_sub_path(c);
  cairo_arc(c, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(c, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(c, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(c, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(c);
}

// Shape helpers add to the path; a trailing "fill" (default) or "path"
// argument says whether to fill at once, so simple art stays one line a shape.
bool wantsFill(lua_State* L, int i) {
  if (lua_isnoneornil(L, i)) return true;
  std::string_view s = luaL_checkstring(L, i);
  return s != "path";
}

int l_rect(lua_State* L) {
  cairo_t* c = cr(L);
  cairo_rectangle(c, num(L, 1), num(L, 2), num(L, 3), num(L, 4));
  if (wantsFill(L, 5)) cairo_fill(c);
  return 0;
}
int l_rrect(lua_State* L) {
  cairo_t* c = cr(L);
  roundedRectPath(c, num(L, 1), num(L, 2), num(L, 3), num(L, 4), num(L, 5));
  if (wantsFill(L, 6)) cairo_fill(c);
  return 0;
}
int l_circle(lua_State* L) {
  cairo_t* c = cr(L);
  cairo_new_sub_path(c);
  cairo_arc(c, num(L, 1), num(L, 2), num(L, 3), 0, 2 * M_PI);
  cairo_close_path(c);
  if (wantsFill(L, 4)) cairo_fill(c);
  return 0;
}
int l_ellipse(lua_State* L) {
  cairo_t* c = cr(L);
  double cx = num(L, 1), cy = num(L, 2), rx = num(L, 3), ry = num(L, 4);
  // A zero scale factor would give cairo a matrix it cannot invert and put the context into an
  // error state. Returning here also skips the fill, so a pending path stays untouched.
  if (rx <= 0 || ry <= 0) return 0;
  cairo_save(c);
  cairo_translate(c, cx, cy);
  cairo_scale(c, rx, ry);
  cairo_new_sub_path(c);
  cairo_arc(c, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(c);
  // The path is already stored in transformed form, so restoring keeps the ellipse while the fill
  // uses the caller's coordinate system, leaving a gradient source unstretched.
  cairo_restore(c);
  if (wantsFill(L, 5)) cairo_fill(c);
  return 0;
}
// poly{x1, y1, x2, y2, ...} [, "path"]
int l_poly(lua_State* L) {
  cairo_t* c = cr(L);
  luaL_checktype(L, 1, LUA_TTABLE);
  int n = static_cast<int>(lua_rawlen(L, 1));
  // Takes coordinates in pairs and ignores an unpaired last number: with 5 values, k takes 1 and 3
  // and the fifth is dropped.
  for (int k = 1; k + 1 <= n; k += 2) {
    lua_rawgeti(L, 1, k);
    lua_rawgeti(L, 1, k + 1);
    double x = lua_tonumber(L, -2), y = lua_tonumber(L, -1);
    lua_pop(L, 2);
    if (k == 1) cairo_move_to(c, x, y);
    else cairo_line_to(c, x, y);
  }
  cairo_close_path(c);
  if (wantsFill(L, 2)) cairo_fill(c);
  return 0;
}
// line(x1, y1, x2, y2, width): a stroked segment.
int l_line(lua_State* L) {
  cairo_t* c = cr(L);
  // Discards any pending path, so only this segment is stroked. The width set below remains on the
  // context, but stroke and strokekeep set their own each time.
  cairo_new_path(c);
  cairo_move_to(c, num(L, 1), num(L, 2));
  cairo_line_to(c, num(L, 3), num(L, 4));
  cairo_set_line_width(c, luaL_optnumber(L, 5, 1));
  cairo_stroke(c);
  return 0;
}

int l_fill(lua_State* L) {
  cairo_fill(cr(L));
  return 0;
}
// Keeps the path, so the same outline can be stroked or filled again without rebuilding it; plain
// fill clears it.
int l_fillkeep(lua_State* L) {
  cairo_fill_preserve(cr(L));
  return 0;
}
int l_stroke(lua_State* L) {
  cairo_t* c = cr(L);
  cairo_set_line_width(c, luaL_optnumber(L, 1, 1));
  cairo_stroke(c);
  return 0;
}
int l_strokekeep(lua_State* L) {
  cairo_t* c = cr(L);
  cairo_set_line_width(c, luaL_optnumber(L, 1, 1));
  cairo_stroke_preserve(c);
  return 0;
}
// Intersects the clip with the current path and clears that path. The region can only shrink this
// way, so wrap it in push and pop to get the larger one back.
int l_clip(lua_State* L) {
  cairo_clip(cr(L));
  return 0;
}
// Covers the whole clipped area with the current source and ignores the current path.
int l_paint(lua_State* L) {
  cairo_t* c = cr(L);
  if (lua_isnumber(L, 1)) cairo_paint_with_alpha(c, lua_tonumber(L, 1));
  else cairo_paint(c);
  return 0;
}

// grid(x, y, rows, palette [, cell]): pixel art. rows is a string of lines
// (leading/trailing blank lines ignored); palette maps a character to a
// colour; '.' and ' ' are transparent.
int l_grid(lua_State* L) {
  cairo_t* c = cr(L);
  double x0 = num(L, 1), y0 = num(L, 2);
  std::string rows = luaL_checkstring(L, 3);
  luaL_checktype(L, 4, LUA_TTABLE);
  double cell = luaL_optnumber(L, 5, 1);
  std::vector<std::string> lines;
  size_t start = 0;
  // The test uses <= so that text after the last newline, even if empty, still forms a line; start
  // then becomes size + 1 and ends the loop. Blank edge lines are trimmed below, while blank lines
  // in the middle stay and keep their row.
  while (start <= rows.size()) {
    size_t e = rows.find('\n', start);
    if (e == std::string::npos) e = rows.size();
    std::string line = rows.substr(start, e - start);
    size_t a = line.find_first_not_of(" \t");
    // Indentation is allowed: strip the common leading whitespace below.
    lines.push_back(line);
    start = e + 1;
    (void)a;
  }
  while (!lines.empty() && lines.front().find_first_not_of(" \t") == std::string::npos) lines.erase(lines.begin());
  while (!lines.empty() && lines.back().find_first_not_of(" \t") == std::string::npos) lines.pop_back();
  // The smallest leading whitespace among non-blank lines is removed from all of them. Lines
  // indented by 4 and 2 give indent 2, so the first keeps two transparent cells on its left. A tab
  // counts as one character.
  size_t indent = std::string::npos;
  for (auto& l : lines) {
    size_t a = l.find_first_not_of(" \t");
    if (a != std::string::npos) indent = std::min(indent, a);
  }
  if (indent == std::string::npos) indent = 0;
  cairo_save(c);
  for (size_t r = 0; r < lines.size(); ++r) {
    const std::string& l = lines[r];
    for (size_t k = indent; k < l.size(); ++k) {
      char ch = l[k];
      if (ch == '.' || ch == ' ') continue;
      // The lookup uses a one-character string key, so a digit in the art needs a palette entry
      // written as ["1"], not an array element.
      char key[2] = {ch, 0};
      lua_getfield(L, 4, key);
      if (lua_isnil(L, -1)) luaL_error(L, "grid: no palette entry for '%c'", ch);
      int top = lua_gettop(L);
      Rgba col;
      readColor(L, top, col);
      lua_settop(L, top - 1);
      cairo_set_source_rgba(c, col.r, col.g, col.b, col.a);
      // Column positions are counted from the common indent. With x0 = 3, indent 2 and cell 2, the
      // character at k = 4 starts at x = 7.
      cairo_rectangle(c, x0 + (k - indent) * cell, y0 + r * cell, cell, cell);
      cairo_fill(c);
    }
  }
  // Brings back the caller's source colour, which the cells have replaced.
  cairo_restore(c);
  return 0;
}

// text(x, y, size, string [, align [, bold]]): align "left", "center" (default), "right";
// y is the baseline.
int l_text(lua_State* L) {
  cairo_t* c = cr(L);
  double x = num(L, 1), y = num(L, 2), size = num(L, 3);
  const char* s = luaL_checkstring(L, 4);
  std::string_view align = luaL_optstring(L, 5, "center");
  // Text is bold unless the sixth argument is given and false; nil counts as not given.
  bool bold = lua_isnoneornil(L, 6) ? true : lua_toboolean(L, 6);
  cairo_select_font_face(c, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(c, size);
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_antialias(fo, g_antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  // With outline and metric hinting off, glyph shapes and advances are not snapped to device
  // pixels, so text keeps its proportions when the context is scaled.
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(c, fo);
  cairo_font_options_destroy(fo);
  cairo_text_extents_t ext;
  cairo_text_extents(c, s, &ext);
  // Alignment uses the advance width rather than the inked bounds: an advance of 20 shifts centred
  // text left by 10 and right-aligned text by 20. Any word other than "left" or "right" centres.
  double ox = align == "left" ? 0 : align == "right" ? ext.x_advance : ext.x_advance / 2;
  cairo_move_to(c, x - ox, y);
  cairo_text_path(c, s);
  cairo_fill(c);
  return 0;
}

// ---- declarations ----------------------------------------------------------
int l_sheet(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_getfield(L, 1, "name");
  if (lua_isstring(L, -1)) g_recipe->name = lua_tostring(L, -1);
  lua_getfield(L, 1, "style");
  if (lua_isstring(L, -1)) g_recipe->style = lua_tostring(L, -1);
  lua_getfield(L, 1, "folder");
  if (lua_isstring(L, -1)) g_recipe->folder = lua_tostring(L, -1);
  lua_getfield(L, 1, "padding");
  if (lua_isnumber(L, -1)) g_recipe->padding = static_cast<int>(lua_tointeger(L, -1));
  else g_recipe->padding = g_recipe->style == "vector" ? 2 : 1;
  lua_pop(L, 4);
  if (g_recipe->style != "pixel" && g_recipe->style != "vector") luaL_error(L, "style must be pixel or vector");
  return 0;
}

// frame(name, width, height, draw [, {smooth = true}])
int l_frame(lua_State* L) {
  FrameDecl f;
  f.name = luaL_checkstring(L, 1);
  f.width = static_cast<int>(luaL_checkinteger(L, 2));
  f.height = static_cast<int>(luaL_checkinteger(L, 3));
  luaL_checktype(L, 4, LUA_TFUNCTION);
  if (f.width <= 0 || f.height <= 0) luaL_error(L, "frame '%s' has an empty box", f.name.c_str());
  if (lua_istable(L, 5)) {
    lua_getfield(L, 5, "smooth");
    f.smooth = lua_toboolean(L, -1);
    lua_pop(L, 1);
  }
  // Names have to be unique within a recipe, and the name also determines the frame's random seed
  // in render.
  for (auto& o : g_recipe->frames)
    if (o.name == f.name) luaL_error(L, "frame '%s' declared twice", f.name.c_str());
  // luaL_ref pops the value it stores, so a copy is pushed first. The registry entry keeps the
  // function from being collected until render fetches it through drawRef. It is created after the
  // checks, so a rejected declaration leaves no entry behind.
  lua_pushvalue(L, 4);
  f.drawRef = luaL_ref(L, LUA_REGISTRYINDEX);
  g_recipe->frames.push_back(std::move(f));
  return 0;
}

// preview(title, {{frameName, "#rrggbb"}, ...})
int l_preview(lua_State* L) {
  Preview p;
  p.title = luaL_checkstring(L, 1);
  luaL_checktype(L, 2, LUA_TTABLE);
  int n = static_cast<int>(lua_rawlen(L, 2));
  for (int k = 1; k <= n; ++k) {
    lua_rawgeti(L, 2, k);
    // The pushes leave the layer table at -3, the frame name at -2 and the colour at -1, which is
    // what the reads and the final pop of three rely on.
    lua_rawgeti(L, -1, 1);
    lua_rawgeti(L, -2, 2);
    Rgba c;
    parseHex(luaL_checkstring(L, -1), c);
    // Rounding recovers the original byte from its 0..1 form, so "#ff8000" packs to 0xFF8000.
    // Alpha from an 8-digit colour is dropped.
    uint32_t rgb = (static_cast<uint32_t>(std::lround(c.r * 255)) << 16) |
                   (static_cast<uint32_t>(std::lround(c.g * 255)) << 8) | static_cast<uint32_t>(std::lround(c.b * 255));
    p.layers.emplace_back(luaL_checkstring(L, -2), rgb);
    lua_pop(L, 3);
  }
  g_recipe->previews.push_back(std::move(p));
  return 0;
}

// Each name becomes a Lua global in load, which stops at the null pair, so that entry has to stay
// last.
const luaL_Reg kFuncs[] = {
    {"sheet", l_sheet},       {"frame", l_frame},         {"preview", l_preview},
    {"color", l_color},       {"linear", l_linear},       {"radial", l_radial},
    {"mode", l_mode},         {"evenodd", l_evenodd},     {"linecap", l_linecap},
    {"linejoin", l_linejoin}, {"dash", l_dash},           {"push", l_push},
    {"pop", l_pop},           {"translate", l_translate}, {"rotate", l_rotate},
    {"scale", l_scale},       {"newpath", l_newpath},     {"moveto", l_moveto},
    {"lineto", l_lineto},     {"curveto", l_curveto},     {"closepath", l_closepath},
    {"arc", l_arc},           {"arcn", l_arcn},           {"rect", l_rect},
    {"rrect", l_rrect},       {"circle", l_circle},       {"ellipse", l_ellipse},
    {"poly", l_poly},         {"line", l_line},           {"fill", l_fill},
    {"fillkeep", l_fillkeep}, {"stroke", l_stroke},       {"strokekeep", l_strokekeep},
    {"clip", l_clip},         {"paint", l_paint},         {"grid", l_grid},
    {"text", l_text},         {nullptr, nullptr}};

// Folds each byte in by xor and then multiply, wrapping at 32 bits, so a given name yields the
// same seed on every run.
uint32_t fnv1a(std::string_view s) {
  uint32_t h = 2166136261u;
  for (unsigned char ch : s) h = (h ^ ch) * 16777619u;
  return h;
}

}  // namespace

Recipe::~Recipe() {
  // Closing the state also frees the drawing functions that the frames refer to. The pointer is
  // null if load was never called.
  if (L_) lua_close(L_);
}

bool Recipe::load(const std::string& path, const std::string& libDir) {
  L_ = luaL_newstate();
  luaL_openlibs(L_);
  lua_getglobal(L_, "package");
  std::string p = libDir + "/?.lua";
  lua_pushstring(L_, p.c_str());
  // Replaces the Lua module search path instead of extending it: with libDir "lib", require
  // "shapes" looks for lib/shapes.lua. The libraries have to be open first, since they create the
  // package table.
  lua_setfield(L_, -2, "path");
  lua_pop(L_, 1);
  for (const luaL_Reg* r = kFuncs; r->name; ++r) lua_register(L_, r->name, r->func);
  g_recipe = this;
  // Runs the script in protected mode, so errors raised by the declaration functions arrive here
  // as a message on the stack. The state stays open afterwards because the frames' functions live
  // in it.
  int rc = luaL_dofile(L_, path.c_str());
  g_recipe = nullptr;
  if (rc != LUA_OK) {
    std::fprintf(stderr, "spritepack: %s\n", lua_tostring(L_, -1));
    return false;
  }
  if (name.empty()) {
    std::fprintf(stderr, "spritepack: %s declares no sheet{name=...}\n", path.c_str());
    return false;
  }
  return true;
}

bool Recipe::render(const FrameDecl& f, int scale, Image& out) {
  bool pixel = style == "pixel" && !f.smooth;
  // A pixel frame is drawn once at base size and enlarged while copying; the rest are drawn at
  // full output size. For a 16 by 16 frame at scale 3, pixel style uses a 16 by 16 surface with
  // rep 3, and vector style a 48 by 48 surface with rep 1.
  int drawScale = pixel ? 1 : scale;
  int w = f.width * drawScale, h = f.height * drawScale;
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* c = cairo_create(surf);
  cairo_scale(c, drawScale, drawScale);
  cairo_set_antialias(c, pixel ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
  // A drawing function that sets no colour paints in opaque white, on a surface cairo creates
  // fully transparent.
  cairo_set_source_rgba(c, 1, 1, 1, 1);
  g_cr = c;
  g_antialias = !pixel;
  // Each frame gets its own fixed seed, so its look never depends on which
  // frames were drawn before it.
  lua_getglobal(L_, "math");
  lua_getfield(L_, -1, "randomseed");
  lua_pushinteger(L_, fnv1a(f.name));
  lua_call(L_, 1, 0);
  lua_pop(L_, 1);
  lua_rawgeti(L_, LUA_REGISTRYINDEX, f.drawRef);
  // The drawing function receives the frame size in base units, whatever the output scale.
  lua_pushinteger(L_, f.width);
  lua_pushinteger(L_, f.height);
  int rc = lua_pcall(L_, 2, 0, 0);
  // Cleared before the context is destroyed, so a later drawing call raises an error instead of
  // using a dead pointer. The surface holds its own reference and survives the destroy below.
  g_cr = nullptr;
  cairo_destroy(c);
  if (rc != LUA_OK) {
    std::fprintf(stderr, "spritepack: frame '%s': %s\n", f.name.c_str(), lua_tostring(L_, -1));
    lua_pop(L_, 1);
    cairo_surface_destroy(surf);
    return false;
  }
  // Cairo requires a flush before the pixel memory is read directly.
  cairo_surface_flush(surf);
  const unsigned char* data = cairo_image_surface_get_data(surf);
  int stride = cairo_image_surface_get_stride(surf);
  out.width = f.width * scale;
  out.height = f.height * scale;
  out.px.assign(static_cast<size_t>(out.width) * out.height, 0);
  int rep = scale / drawScale;
  for (int y = 0; y < out.height; ++y) {
    // Rows are located by byte stride, which cairo may pad beyond the width. Dividing by rep
    // repeats source pixels: at rep 3, output rows 0 to 2 read surface row 0 and row 3 reads row
    // 1.
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y / rep) * stride);
    for (int x = 0; x < out.width; ++x) out.px[static_cast<size_t>(y) * out.width + x] = row[x / rep];
  }
  cairo_surface_destroy(surf);
  return true;
}

}  // namespace spritepack
