// How the stand-ins look and where they take touches. The touch areas are
// plain groups that hit-test their own rectangle, so an alert is modal and
// clickable even in a build without the display module; the shapes and
// texts inside them are the display's.
//
// The look follows the plain system dialogs players know: a light rounded
// box on a dimmed screen, bold title, wrapped message, a row of buttons in
// the accent colour with a tinted highlight for keyboard and pad focus.
#include "engine/platform/views.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/screen.h"

#if defined(TUMBIT_PLATFORM_WITH_INPUT) && __has_include("engine/input/touch.h")
#include "engine/input/touch.h"
#define TUMBIT_VIEWS_INPUT 1
#endif
#if defined(TUMBIT_PLATFORM_WITH_DISPLAY) && __has_include("engine/display/shapes.h") && \
    __has_include("engine/display/text.h")
#include "engine/display/container.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#define TUMBIT_VIEWS_DRAWN 1
#endif

namespace engine::platform::detail {
namespace {

// A group that takes touches on its rectangle (everywhere when `all`).
class HitArea : public Group {
 public:
  HitArea(Rect r, bool all) : r_(r), all_(all) {}
  bool hitTestLocal(float lx, float ly) const override { return all_ || r_.contains(lx, ly); }
  Rect localBounds() const override { return all_ ? Group::localBounds() : r_; }

 private:
  Rect r_;
  bool all_;
};

// A layer over the whole screen that swallows every touch, dimmed by `dim`.
GroupPtr modalLayer(const char* name, float dim) {
  auto g = std::make_shared<HitArea>(Rect{}, true);
  g->name = name;
  g->addTouchListener([](TouchEvent&) { return true; });
  g->addTapListener([](TapEvent&) { return true; });
#ifdef TUMBIT_VIEWS_DRAWN
  if (dim > 0) {
    const auto& m = screen::current();
    // The visible area, letterbox included.
    auto shade = display::newRect(g, m.originX + m.actualContentWidth / 2, m.originY + m.actualContentHeight / 2,
                                  m.actualContentWidth + 2, m.actualContentHeight + 2);
    shade->setFillColor(0, 0, 0, dim);
  }
#else
  (void)dim;
#endif
  return g;
}

Vec2 screenCentre() {
  const auto& m = screen::current();
  return {m.contentWidth / 2.0f, m.contentHeight / 2.0f};
}

NodePtr childNamed(const GroupPtr& g, const std::string& name) {
  if (!g) return nullptr;
  for (auto& c : g->children())
    if (c->name == name) return c;
  return nullptr;
}

GroupPtr groupNamed(const GroupPtr& g, const std::string& name) {
  auto n = childNamed(g, name);
  return n && n->isGroup() ? std::static_pointer_cast<Group>(n) : nullptr;
}

constexpr float kAlertWidth = 270;
constexpr float kAlertPad = 16;
constexpr float kButtonHeight = 44;
constexpr float kTitleSize = 17;
constexpr float kMessageSize = 13;
constexpr float kButtonSize = 17;

#ifdef TUMBIT_VIEWS_DRAWN
const display::Color kBoxColour{0.96f, 0.96f, 0.97f, 1};
const display::Color kInkColour{0.08f, 0.08f, 0.1f, 1};
const display::Color kAccentColour{0.0f, 0.45f, 0.95f, 1};
const display::Color kRuleColour{0.78f, 0.78f, 0.8f, 1};
const display::Color kHighlightColour{0.0f, 0.45f, 0.95f, 0.16f};

// Greedy word wrap to `width`; explicit line breaks are kept. A word longer
// than a line gets a line of its own (it overflows rather than being cut).
std::vector<std::string> wrap(const std::string& text, const display::Font& font, float size, float width) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    std::string line;
    size_t i = 0;
    while (i < para.size()) {
      size_t sp = para.find(' ', i);
      std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
      std::string candidate = line.empty() ? word : line + " " + word;
      if (!line.empty() && display::measureText(candidate, font, size).width > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      if (sp == std::string::npos) break;
      i = sp + 1;
    }
    lines.push_back(line);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

display::TextPtr text(const GroupPtr& parent, const std::string& s, float x, float y, const display::Font& font,
                      float size, const display::Color& colour, display::TextAlign align = display::TextAlign::center) {
  display::TextOptions o;
  o.text = s;
  o.x = x;
  o.y = y;
  o.font = font;
  o.fontSize = size;
  o.align = align;
  auto t = display::newText(parent, o);
  t->setFillColor(colour);
  return t;
}
#endif

}  // namespace

// ---- alert ----------------------------------------------------------------

GroupPtr buildAlertView(const AlertRequest& request, int highlighted, std::function<void(int)> press) {
  auto layer = modalLayer("alert", 0.4f);
  Vec2 c = screenCentre();
  float w = std::min(kAlertWidth, screen::current().actualContentWidth - 20);
  int n = static_cast<int>(request.buttons.size());
  auto box = Group::create();
  box->name = "alertBox";
  box->setPosition(c.x, c.y);

  // Text block height first: the box grows with the message.
  float textHeight = 40;
#ifdef TUMBIT_VIEWS_DRAWN
  const auto bold = display::Font::systemFontBold();
  const auto regular = display::Font::systemFont();
  auto titleLines = wrap(request.title, bold, kTitleSize, w - 2 * kAlertPad);
  auto messageLines = wrap(request.message, regular, kMessageSize, w - 2 * kAlertPad);
  std::string titleText, messageText;
  for (auto& l : titleLines) titleText += (titleText.empty() ? "" : "\n") + l;
  for (auto& l : messageLines) messageText += (messageText.empty() ? "" : "\n") + l;
  float titleH = request.title.empty() ? 0 : display::measureText(titleText, bold, kTitleSize).height;
  float messageH = request.message.empty() ? 0 : display::measureText(messageText, regular, kMessageSize).height;
  textHeight = titleH + (titleH > 0 && messageH > 0 ? 6 : 0) + messageH;
#endif
  // Buttons sit side by side while every label fits its share of the row;
  // otherwise they stack, one full-width row each, as system dialogs do.
  bool stacked = false;
#ifdef TUMBIT_VIEWS_DRAWN
  for (int i = 0; i < n; ++i)
    if (display::measureText(request.buttons[i], bold, kButtonSize).width > w / n - 12) stacked = true;
#endif
  int rows = stacked ? n : 1;
  float h = kAlertPad + textHeight + kAlertPad + rows * kButtonHeight;
#ifdef TUMBIT_VIEWS_DRAWN
  auto bg = display::newRoundedRect(box, 0, 0, w, h, 12);
  bg->setFillColor(kBoxColour);
  float top = -h / 2 + kAlertPad;
  if (titleH > 0) {
    auto t = text(box, titleText, 0, top + titleH / 2, bold, kTitleSize, kInkColour);
    t->name = "alertTitle";
    top += titleH + 6;
  }
  if (messageH > 0) {
    auto t = text(box, messageText, 0, top + messageH / 2, regular, kMessageSize, kInkColour);
    t->name = "alertMessage";
  }
  if (!stacked) {
    auto rule = display::newRect(box, 0, h / 2 - kButtonHeight, w, 1);
    rule->setFillColor(kRuleColour);
  }
#endif

  float bw = stacked ? w : w / std::max(1, n);
  for (int i = 1; i <= n; ++i) {
    float x0 = stacked ? -w / 2 : -w / 2 + (i - 1) * bw;
    float y0 = stacked ? h / 2 - (n - i + 1) * kButtonHeight : h / 2 - kButtonHeight;
    auto button = std::make_shared<HitArea>(Rect{x0, y0, x0 + bw, y0 + kButtonHeight}, false);
    button->name = "alertButton" + std::to_string(i);
#ifdef TUMBIT_VIEWS_DRAWN
    auto glow = display::newRoundedRect(button, x0 + bw / 2, y0 + kButtonHeight / 2, bw - 8, kButtonHeight - 8, 8);
    glow->name = "highlight";
    glow->setFillColor(kHighlightColour);
    glow->setVisible(false);
    if (stacked) {
      auto rule = display::newRect(button, x0 + bw / 2, y0, bw, 1);
      rule->setFillColor(kRuleColour);
    } else if (i > 1) {
      auto sep = display::newRect(button, x0, y0 + kButtonHeight / 2, 1, kButtonHeight);
      sep->setFillColor(kRuleColour);
    }
    // The last button is the one a system dialog sets in bold.
    text(button, request.buttons[i - 1], x0 + bw / 2, y0 + kButtonHeight / 2, i == n && n > 1 ? bold : regular,
         kButtonSize, kAccentColour);
#endif
    std::weak_ptr<Node> weak = button;
    button->addTouchListener([press, i, weak](TouchEvent& e) {
      auto self = weak.lock();
      if (!self) return true;
#ifdef TUMBIT_VIEWS_INPUT
      // Hold the press on the button so its release comes back here even
      // when the finger slid off; only a release on the button presses it.
      if (e.phase == TouchPhase::began) input::setFocus(self, e.id);
#endif
      if (e.phase == TouchPhase::ended) {
        Vec2 local = self->contentToLocal(e.x, e.y);
        if (self->hitTestLocal(local.x, local.y) && press) press(i);
      }
      return true;
    });
    box->insert(button);
  }
  layer->insert(box);
  setAlertHighlight(layer, highlighted);
  return layer;
}

void setAlertHighlight(const GroupPtr& view, int highlighted) {
  auto box = groupNamed(view, "alertBox");
  if (!box) return;
  for (int i = 1;; ++i) {
    auto button = groupNamed(box, "alertButton" + std::to_string(i));
    if (!button) break;
    if (auto glow = childNamed(button, "highlight")) glow->setVisible(i == highlighted);
  }
}

// ---- activity indicator -----------------------------------------------------

GroupPtr buildActivityView() {
  auto layer = modalLayer("activityIndicator", 0);
  Vec2 c = screenCentre();
#ifdef TUMBIT_VIEWS_DRAWN
  auto plate = display::newRoundedRect(layer, c.x, c.y, 76, 76, 12);
  plate->setFillColor(0, 0, 0, 0.6f);
#endif
  auto spinner = Group::create();
  spinner->name = "activitySpinner";
  spinner->setPosition(c.x, c.y);
#ifdef TUMBIT_VIEWS_DRAWN
  // Twelve bars, fading round the ring; turning the ring by one bar at a
  // time makes the bright one run round.
  for (int i = 0; i < 12; ++i) {
    auto arm = Group::create();
    arm->setRotation(i * 30.0f);
    spinner->insert(arm);
    auto bar = display::newRoundedRect(arm, 0, -15, 4, 11, 2);
    bar->setFillColor(1, 1, 1, 0.2f + 0.8f * i / 11.0f);
  }
#endif
  layer->insert(spinner);
  return layer;
}

void spinActivityView(const GroupPtr& view, double nowMs) {
  auto spinner = childNamed(view, "activitySpinner");
  if (!spinner) return;
  constexpr double kStepMs = 80;
  long step = static_cast<long>(std::floor(nowMs / kStepMs));
  spinner->setRotation(static_cast<float>((step % 12) * 30));
}

// ---- text field ---------------------------------------------------------------

GroupPtr buildTextFieldView(float w, float h) {
#ifdef TUMBIT_VIEWS_DRAWN
  auto view = Group::create();
  view->name = "textFieldView";
  auto bg = display::newRect(view, 0, 0, w, h);
  bg->setFillColor(1, 1, 1, 1);
  bg->setStrokeColor(0.6f, 0.6f, 0.62f, 1);
  bg->setStrokeWidth(1);
  // The text scrolls inside the box so its end (where typing happens) stays seen.
  auto clip = std::make_shared<display::Container>(std::max(0.0f, w - 8), h);
  clip->name = "clip";
  view->insert(clip);
  float size = std::clamp(h * 0.55f, 8.0f, 24.0f);
  auto t = text(clip, "", 0, 0, display::Font::systemFont(), size, kInkColour, display::TextAlign::left);
  t->name = "text";
  auto caret = display::newRect(clip, 0, 0, 1.5f, size * 1.1f);
  caret->name = "caret";
  caret->setFillColor(kAccentColour);
  return view;
#else
  (void)w;
  (void)h;
  return nullptr;
#endif
}

void updateTextFieldView(const GroupPtr& view, const std::string& s, const std::string& placeholder, bool focused,
                         bool caretOn) {
#ifdef TUMBIT_VIEWS_DRAWN
  auto clip = groupNamed(view, "clip");
  if (!clip) return;
  auto t = std::dynamic_pointer_cast<display::Text>(childNamed(clip, "text"));
  auto caret = childNamed(clip, "caret");
  if (!t || !caret) return;
  bool showPlaceholder = s.empty() && !placeholder.empty();
  t->setText(showPlaceholder ? placeholder : s);
  t->setFillColor(showPlaceholder ? display::Color{0.6f, 0.6f, 0.62f, 1} : kInkColour);
  float boxW = clip->width();
  float textW = s.empty() ? 0 : t->width();
  // Left-aligned while it fits; past that the end stays at the right edge.
  float left = -boxW / 2;
  if (textW + 3 > boxW) left = boxW / 2 - 3 - textW;
  t->setAnchor(0, 0.5f);
  t->setPosition(left, 0);
  caret->setPosition(left + textW + 1, 0);
  caret->setVisible(focused && caretOn);
#else
  (void)view;
  (void)s;
  (void)placeholder;
  (void)focused;
  (void)caretOn;
#endif
}

}  // namespace engine::platform::detail
