/*
 * Walks a display tree in drawing order, turns its visible texts and buttons into flat boxes, and
 * then judges those boxes against the screen's edge and against each other. The walk passes alpha,
 * clip and nearest button down and drawn bounds back up, so a button's box can be built from its
 * pieces. Collecting afterwards drops what is covered or too large to be a real button. Boxes keep
 * raw node pointers that the checks read again, so the tree must stay alive and unchanged between
 * the two steps.
 */
#include "support/layoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/stage.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "foundation/buttons.h"
#include "foundation/globals.h"
#include "foundation/menuButtons.h"

namespace support::layout {
namespace {

// Compared with the product of alphas from the root down: two nested groups at 0.2 give 0.04, so
// the inner one is skipped with its whole subtree.
constexpr float kMinAlpha = 0.05f;

bool isButton(const engine::Node& n) {
  return dynamic_cast<const NavigationTarget*>(&n) != nullptr || dynamic_cast<const buttons::TextButton*>(&n) != nullptr;
}

// Rectangles that lie apart give a negative width or height, so test the result with areaOf before
// using it.
engine::Rect intersect(const engine::Rect& a, const engine::Rect& b) {
  return {std::max(a.xMin, b.xMin), std::max(a.yMin, b.yMin), std::min(a.xMax, b.xMax), std::min(a.yMax, b.yMax)};
}
engine::Rect unite(const engine::Rect& a, const engine::Rect& b) {
  // The walk returns {0, 0, -1, -1} for "nothing drawn"; without these two tests that marker would
  // pull the union towards the origin.
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.xMin, b.xMin), std::min(a.yMin, b.yMin), std::max(a.xMax, b.xMax), std::max(a.yMax, b.yMax)};
}
// Strict on both sides, so boxes that merely share an edge have no common area.
bool areaOf(const engine::Rect& r) { return r.width() > 0 && r.height() > 0; }

// The clip of a Container in content space.
bool clipOf(const engine::Group& g, engine::Rect& out) {
  engine::Rect local;
  if (!g.clipRect(local)) return false;
  const engine::Vec2 a = g.localToContent(local.xMin, local.yMin), b = g.localToContent(local.xMax, local.yMax);
  // A mirroring transform swaps the corners, so they are put in order again before intersect
  // relies on min and max.
  out = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  return true;
}

// boxes and hidden run in parallel, one flag per box; add keeps them the same length.
struct Walker {
  std::vector<Box> boxes;
  std::vector<bool> hidden;

  void add(const Box& b) {
    boxes.push_back(b);
    hidden.push_back(false);
  }
  // An opaque, unturned rectangle drawn later hides what lies wholly under
  // it (an overlay's panel over the screen it was opened on).
  void cover(const engine::Node& n, float alpha, const engine::Rect& r) {
    const auto* rect = dynamic_cast<const engine::display::RectShape*>(&n);
    if (!rect) return;
    // The fainter end of the gradient decides: a fill of 1 over a bottom of 0.5 gives 0.5 and
    // hides nothing.
    const float a = alpha * std::min(rect->fillColor().a, rect->gradientBottom().a);
    if (a < 0.9f || std::fabs(rect->contentTransform().b) > 1e-3f) return;
    for (size_t i = 0; i < boxes.size(); ++i) {
      const engine::Rect& b = boxes[i].rect;
      if (b.xMin >= r.xMin - 0.5f && b.yMin >= r.yMin - 0.5f && b.xMax <= r.xMax + 0.5f && b.yMax <= r.yMax + 0.5f)
        hidden[i] = true;
    }
  }

  // Returns the drawn bounds of n's visible leaves (for a button's box).
  engine::Rect walk(const engine::Node& n, float alpha, const engine::Rect& clip, const engine::Node* button) {
    if (!n.isVisible()) return {0, 0, -1, -1};
    alpha *= n.alpha();
    if (alpha < kMinAlpha) return {0, 0, -1, -1};
    const bool buttonHere = isButton(n);
    // The nearest button wins, so a text in a nested button belongs to the inner one.
    const engine::Node* owner = buttonHere ? &n : button;
    if (n.isGroup()) {
      const auto& g = static_cast<const engine::Group&>(n);
      engine::Rect inner = clip, c;
      if (clipOf(g, c)) inner = intersect(clip, c);
      if (!areaOf(inner)) return {0, 0, -1, -1};
      engine::Rect drawn{0, 0, -1, -1};
      for (const auto& child : g.children()) drawn = unite(drawn, walk(*child, alpha, inner, owner));
      const bool square = dynamic_cast<const menuButtons::MenuButton*>(&n) != nullptr;
      // The box is added after the children are walked, so a button's own background cannot mark
      // it hidden. A menu button gets one even if nothing in it was drawn.
      if (buttonHere && (areaOf(drawn) || square)) {
        Box b;
        b.what = "button " + (n.name.empty() ? std::string("(unnamed)") : n.name);
        b.rect = drawn;
        // A menu button's art has a margin round its square: its box is
        // the square it is laid out by.
        if (const auto* mb = dynamic_cast<const menuButtons::MenuButton*>(&n)) {
          // Centred on its position (its group may anchor its children).
          auto parent = mb->parent();
          const engine::Vec2 c = parent ? parent->localToContent(mb->x(), mb->y()) : engine::Vec2{mb->x(), mb->y()};
          const engine::Affine t = mb->contentTransform();
          // The lengths of the matrix columns are the scales with any turn taken out: w 50 at
          // scale 2 reaches 50 px to either side of the centre.
          const float sx = std::hypot(t.a, t.b), sy = std::hypot(t.c, t.d);
          b.rect = {c.x - mb->w * sx / 2, c.y - mb->h * sy / 2, c.x + mb->w * sx / 2, c.y + mb->h * sy / 2};
        }
        b.node = &n;
        b.button = &n;
        add(b);
      }
      return drawn;
    }
    engine::Rect r = intersect(n.contentBounds(), clip);
    if (!areaOf(r)) return {0, 0, -1, -1};
    if (const auto* t = dynamic_cast<const engine::display::Text*>(&n)) {
      // A blank text gives no box and does not widen its button's bounds either.
      if (t->text().find_first_not_of(" \t\n") == std::string::npos) return {0, 0, -1, -1};
      Box b;
      b.what = "\"" + t->text() + "\"";
      b.rect = r;
      b.node = &n;
      b.button = owner;
      b.isText = true;
      add(b);
    }
    cover(n, alpha, r);
    return r;
  }
};

std::string where(const engine::Rect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, " [%.0f,%.0f - %.0f,%.0f]", r.xMin, r.yMin, r.xMax, r.yMax);
  return buf;
}

// The cast relies on isText being set for Text nodes alone, as walk does.
bool isLayered(const Box& b, const Options& o) {
  if (!b.isText) return false;
  const auto* t = static_cast<const engine::display::Text*>(b.node);
  return std::find(o.layered.begin(), o.layered.end(), t->text()) != o.layered.end();
}

bool sameText(const Box& a, const Box& b) {
  if (!a.isText || !b.isText) return false;
  return static_cast<const engine::display::Text*>(a.node)->text() ==
         static_cast<const engine::display::Text*>(b.node)->text();
}

}  // namespace

std::vector<Box> collect(const engine::Node* root) {
  if (!root) root = engine::stage().get();
  Walker w;
  const float big = 1e6f;
  w.walk(*root, 1, {-big, -big, big, big}, nullptr);
  // A "button" as large as most of the screen is a tap-anywhere catcher, not
  // a button a player reads: it is left out, and its texts are free.
  const float screenArea = float(globals::SA.W * globals::SA.H);
  // A button follows its own texts in the list, so the catchers must be known before any text is
  // released from them.
  std::vector<const engine::Node*> catchers;
  // With a safe area of 854 x 480, this takes buttons above 163,968 square px.
  for (const Box& b : w.boxes)
    if (!b.isText && b.rect.width() * b.rect.height() > 0.4f * screenArea) catchers.push_back(b.node);
  std::vector<Box> out;
  for (size_t i = 0; i < w.boxes.size(); ++i) {
    Box b = w.boxes[i];
    if (w.hidden[i]) continue;
    if (std::find(catchers.begin(), catchers.end(), b.node) != catchers.end()) continue;
    if (std::find(catchers.begin(), catchers.end(), b.button) != catchers.end()) b.button = nullptr;
    out.push_back(b);
  }
  return out;
}

std::vector<std::string> check(const std::vector<Box>& boxes, const Options& o, engine::Rect area) {
  if (area.empty())
    area = {float(globals::SA.TL.x), float(globals::SA.TL.y), float(globals::SA.BR.x), float(globals::SA.BR.y)};
  std::vector<std::string> faults;
  std::vector<engine::Rect> shrunk;
  for (const Box& b : boxes) {
    engine::Rect r = b.rect;
    // A line box holds the font's ascent and descent room: compare the
    // band the letters fill.
    const float inset = o.slack + (b.isText ? r.height() * 0.18f : 0);
    r = {r.xMin + o.slack, r.yMin + inset, r.xMax - o.slack, r.yMax - inset};
    shrunk.push_back(r);
    const bool inside = areaOf(intersect(r, area));
    const bool cut = r.xMin < area.xMin || r.xMax > area.xMax ||
                     (!o.scrollsVertically && (r.yMin < area.yMin || r.yMax > area.yMax));
    // Edge faults all come before overlap faults in the result, and the tests index into that
    // order.
    if (inside && cut) faults.push_back(b.what + where(b.rect) + " is cut by the screen's edge" + where(area));
  }
  for (size_t i = 0; i < boxes.size(); ++i) {
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const Box &a = boxes[i], &b = boxes[j];
      // A button's own label and pieces, and buttons inside buttons.
      if (a.button && b.button && (a.button == b.button)) continue;
      if (a.button && b.node == a.button) continue;
      if (b.button && a.node == b.button) continue;
      if (!a.isText && !b.isText && a.button && b.button) {
        // nested buttons: one's box holds the other's node
        const engine::Node* p = b.node;
        bool nested = false;
        // Either box may be the outer one, so the parents of both are searched.
        for (auto q = p->parent(); q; q = q->parent())
          if (q.get() == a.node) nested = true;
        for (auto q = a.node->parent(); q; q = q->parent())
          if (q.get() == b.node) nested = true;
        if (nested) continue;
      }
      if (sameText(a, b)) continue;  // a shadow or outline copy
      if (isLayered(a, o) || isLayered(b, o)) continue;
      if (!areaOf(intersect(shrunk[i], shrunk[j]))) continue;
      faults.push_back(a.what + where(a.rect) + " overlaps " + b.what + where(b.rect));
    }
  }
  return faults;
}

std::vector<std::string> check(const Options& options) { return check(collect(), options); }

// An empty list gives an empty string.
std::string describe(const std::vector<std::string>& faults) {
  std::string out;
  for (const auto& f : faults) out += "  " + f + "\n";
  return out;
}

}  // namespace support::layout
