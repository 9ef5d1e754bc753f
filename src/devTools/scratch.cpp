/*
 * Holds independent pieces for the scratch scenes: a random grid path and its drawing, a Morse
 * encoder, a layered hero figure and timed captions. The path runs from lineGenerator::getLineData
 * to dataStream::create, which needs the same start point again because the path data leaves it
 * out. The figure depends on the loaded player sheet and the captions on the background layer;
 * without these, their create functions log a line and return an object with nothing to show.
 * Caption timers and tweens look their groups up weakly, so they may fire after the layer tree has
 * gone.
 */
#include "devTools/scratch.h"

#include <cctype>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/display/display_object.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/colorSchemes.h"
#include "foundation/colors.h"
#include "foundation/groups.h"
#include "foundation/languages.h"
#include "foundation/spriteManager.h"

namespace lineGenerator {

// Draws the factors from 0.3, 0.4, 0.5, 0.6 and 0.7 and leaves the geometry to the overload below,
// which is repeatable for given factors.
LineData getLineData(const Point& from, const Point& to, bool shortPath) {
  std::vector<double> factors(shortPath ? 2 : 4);
  for (auto& f : factors) f = engine::random::intRange(3, 7) * 0.1;
  return getLineData(from, to, factors);
}

// From (0, 0) to (100, 60) with factors 0.5 and 0.5, the turns are (50, 0) and (50, 30), and the
// closing corners (100, 30) and (100, 60), with 16 square points along the way. Without factors
// just the two closing corners remain.
LineData getLineData(const Point& from, const Point& to, const std::vector<double>& factors) {
  LineData d;
  // 1.
  Point left{to.x - from.x, to.y - from.y};
  Point cursor = from;
  bool alongX = true;
  // 2.
  for (double f : factors) {
    if (alongX) {
      // Rounding the step keeps the turns whole grid steps away from `from`. A small remainder can
      // round to nothing: 10 px left with factor 0.4 gives a step of 0 and repeats the corner.
      const double step = helperFunctions::roundHalfUp(left.x * f / kGrid) * kGrid;
      left.x -= step;
      cursor = {cursor.x + step, cursor.y};
    } else {
      const double step = helperFunctions::roundHalfUp(left.y * f / kGrid) * kGrid;
      left.y -= step;
      cursor = {cursor.x, cursor.y + step};
    }
    d.points.push_back(cursor);
    alongX = !alongX;
  }
  // 3.
  cursor = {cursor.x + left.x, cursor.y};
  // The closing corners take what is left unrounded, so the path ends on `to` even when that is
  // off the grid.
  d.points.push_back(cursor);
  cursor = {cursor.x, cursor.y + left.y};
  d.points.push_back(cursor);
  // 4.
  Point at = from;
  for (const Point& corner : d.points) {
    // A leg changes one coordinate and copies the other, so the exact test dy == 0 below tells the
    // two directions apart. A repeated corner has length 0 and adds no points. The spacing fits
    // when the ends lie whole grid steps apart; a last leg of 16 px gets points at 10 and 20.
    const double dx = corner.x - at.x, dy = corner.y - at.y;
    const int n = int(helperFunctions::roundHalfUp(std::hypot(dx, dy) / kGrid));
    for (int k = 1; k <= n; ++k) {
      if (dy == 0)
        d.squarePoints.push_back({at.x + (dx < 0 ? -1 : 1) * kGrid * k, at.y});
      else
        d.squarePoints.push_back({at.x, at.y + (dy < 0 ? -1 : 1) * kGrid * k});
    }
    at = corner;
  }
  return d;
}

}  // namespace lineGenerator

namespace dataStream {

engine::GroupPtr create(const engine::GroupPtr& parent, const Point& from, const lineGenerator::LineData& data) {
  auto g = engine::display::newGroup(parent);
  g->name = "dataStream";
  // The start is put in front here, otherwise the line would begin at the first corner.
  std::vector<engine::Vec2> path{{float(from.x), float(from.y)}};
  for (const auto& p : data.points) path.push_back({float(p.x), float(p.y)});
  if (path.size() >= 2) {
    auto line = engine::display::newLine(g, path);
    line->setStrokeColor(1, 1, 1, 0.5f);
    line->setStrokeWidth(1);
  }
  for (const auto& p : data.squarePoints) engine::display::newRect(g, float(p.x), float(p.y), 3, 3);
  return g;
}

}  // namespace dataStream

namespace morseCode {

namespace {
constexpr const char* kLetters[26] = {".-",   "-...", "-.-.", "-..",  ".",   "..-.", "--.",  "....", "..",
                                      ".---", "-.-",  ".-..", "--",   "-.",  "---",  ".--.", "--.-", ".-.",
                                      "...",  "-",    "..-",  "...-", ".--", "-..-", "-.--", "--.."};
}

// Works in two passes, so a "/" already in the text is widened just like one made from a space:
// "a/b" and "a b" both give ".- / -...".
std::string makeMorse(std::string_view text) {
  std::string coded;
  for (char raw : text) {
    const char c = char(std::tolower(static_cast<unsigned char>(raw)));
    if (c >= 'a' && c <= 'z')
      coded += kLetters[c - 'a'];
    else if (c == ' ')
      coded += '/';
    else
      coded += c;
  }
  std::string out;
  for (char c : coded) {
    if (c == '/')
      out += " / ";
    else
      out += c;
  }
  return out;
}

}  // namespace morseCode

namespace testingChar {

namespace {

// Pose "stand01", layer 1 and frame 2 give "stand01Layer01Frame02"; the numbers are padded to two
// digits to match the sheet's frame names.
std::string frameName(const char* pose, int layer, int frame) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%sLayer%02dFrame%02d", pose, layer, frame);
  return buf;
}

}  // namespace

void HeroFigure::setFrame(int n) {
  for (auto& l : layers) l->setFrame(n);
}

void HeroFigure::play() {
  for (auto& l : layers) l->play();
}

// A name that is not in kSequences changes nothing: the layers and animation() keep the previous
// sequence.
void HeroFigure::setAnimation(std::string_view name) {
  for (const auto& s : kSequences)
    if (name == s.name) {
      animation_ = s.name;
      for (auto& l : layers) l->setSequence(s.name);
      return;
    }
}

HeroFigurePtr create(bool solid) {
  auto f = std::make_shared<HeroFigure>();
  f->name = "testingChar";
  // Filled before the sheet is checked, so the names are available even for a figure without
  // sprites, whose setFrame and play then do nothing.
  for (int layer = 1; layer <= f->amountOfLayers; ++layer) {
    std::vector<std::string> names;
    for (const auto& s : kSequences) names.push_back(s.name);
    f->sequences.push_back(std::move(names));
  }
  const auto& sheet = spriteManager.playerSpritesheet;
  if (!sheet) {
    engine::log::print("testingChar: the player sheet is not loaded");
    return f;
  }
  for (int layer = 1; layer <= f->amountOfLayers; ++layer) {
    std::vector<engine::display::SpriteSequence> seqs;
    for (const auto& s : kSequences) {
      engine::display::SpriteSequence seq;
      seq.name = s.name;
      // The sequence's name and its pose can differ: "specialJump01b" takes frames 5 to 8 of pose
      // "specialJump01".
      for (int k = s.first; k <= s.last; ++k) seq.frameNames.push_back(frameName(s.pose, layer, k));
      seq.time = kSequenceMs;
      seqs.push_back(std::move(seq));
    }
    auto sprite = engine::display::newSprite(f, sheet, std::move(seqs));
    if (!solid) {
      char key[32];
      std::snprintf(key, sizeof key, "playerLayer%02d", layer);
      sprite->setFillColor(colors::toColor(colorSchemes::get(key)));
    }
    f->layers.push_back(sprite);
  }
  // Comes after the sprites are added, since it sets the sequence on the layers present at that
  // moment.
  f->setAnimation("squat");
  return f;
}

}  // namespace testingChar

namespace trailerText {

namespace {

namespace display = engine::display;
namespace tweens = engine::tweens;

// Uses two groups so that position and timing act on the outer one while blink toggles the inner
// one. The caption needs at least one line, as the first one names the group.
engine::GroupPtr caption(const engine::GroupPtr& layer, const Caption& c) {
  auto group = display::newGroup(layer);
  group->name = std::string("caption:") + c.lines.front();
  auto inner = display::newGroup(group);
  float widest = 0;
  const float anchorX = c.align == Align::left ? 0 : c.align == Align::right ? 1 : 0.5f;
  for (size_t j = 0; j < c.lines.size(); ++j) {
    display::TextOptions o;
    o.text = c.lines[j];
    o.font = display::Font(languages::font.bold);
    o.fontSize = kTextSize;
    auto t = display::newText(inner, o);
    t->setAnchor(anchorX, 0.5f);
    t->setPosition(0, kLineStep * float(j + 1));
    widest = std::max(widest, t->width());
  }
  // The block as a whole centred on the caption's place.
  const float n = float(c.lines.size());
  // Two lines sit at y 25 and 50, and the shift of -37.5 puts them at -12.5 and 12.5. Left-aligned
  // lines start at x 0, so a block 200 wide moves by -100; a right-aligned one moves by 100 and a
  // centred one not at all.
  inner->setPosition(-(0.5f - anchorX) * widest, -kLineStep * (n + 1) / 2);
  group->setPosition(c.x, c.y);
  return group;
}

// The outer group opens and closes the time window while the inner one flips every kBlinkMs, so
// the text shows when both are visible. With start 700 and duration 1150 the window lasts from 700
// to 1850 ms.
void blink(const engine::GroupPtr& group, const Caption& c) {
  group->setVisible(false);
  std::weak_ptr<engine::Group> weak = group;
  // Shared with the callback because the id is not known until performWithDelay returns. The timer
  // repeats without end and uses the id to cancel itself once the group is gone.
  auto timer = std::make_shared<engine::timers::TimerId>(0);
  *timer = engine::timers::performWithDelay(
      kBlinkMs,
      [weak, timer](const engine::timers::TimerEvent&) {
        auto g = weak.lock();
        if (!g || g->isRemoved() || g->numChildren() == 0) {
          engine::timers::cancel(*timer);
          return;
        }
        auto inner = g->children().front();
        inner->setVisible(!inner->isVisible());
      },
      {.iterations = 0});
  engine::timers::performWithDelay(c.start, [weak] {
    if (auto g = weak.lock()) g->setVisible(true);
  });
  engine::timers::performWithDelay(c.start + c.duration, [weak] {
    if (auto g = weak.lock()) g->setVisible(false);
  });
}

// The duration counts from the end of the fade in. Start 6000 and duration 4000 give full alpha at
// 6500 ms, a fade out from 10500 and the faint alpha again at 11000.
void fade(const engine::GroupPtr& group, const Caption& c) {
  group->setAlpha(kFaintAlpha);
  std::weak_ptr<engine::Group> weak = group;
  const double duration = c.duration;
  tweens::to(group, {{engine::Prop::alpha, 1}},
             {.time = kFadeMs, .delay = c.start, .onComplete = [weak, duration] {
                if (auto g = weak.lock())
                  tweens::to(g, {{engine::Prop::alpha, kFaintAlpha}}, {.time = kFadeMs, .delay = duration});
              }});
}

}  // namespace

ObjectPtr create() {
  auto object = std::make_shared<Object>();
  auto layer = groups::get().background;
  if (!layer) {
    engine::log::print("trailerText: no layer tree to put the captions in");
    return object;
  }
  // The times count from this call, so the captions are scheduled together and not one after
  // another.
  for (const auto& c : captions()) {
    auto g = caption(layer, c);
    if (c.style == Style::blink)
      blink(g, c);
    else
      fade(g, c);
    object->captions.push_back(g);
  }
  return object;
}

}  // namespace trailerText
