/*
 * Builds a scene that draws one column per colour scheme and lets a touch drag the whole row
 * sideways. create walks the schemes in order, makes each one current, has drawColumn build its
 * column and shifts that into its place in a common group. The group is remembered weakly for the
 * pan listener and for currentColumns. The pan listener is screen-wide and outlasts a single
 * touch, so its handle is kept and released by the back button and again when the scene is
 * destroyed.
 */
#include "devTools/colorChecker.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "devTools/devMenu.h"
#include "devTools/devUi.h"
#include "engine/app/scenes.h"
#include "engine/display/display_object.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/input/input.h"
#include "engine/input/touch.h"
#include "engine/time/timers.h"
#include "foundation/colors.h"
#include "foundation/globals.h"
#include "foundation/languages.h"
#include "playCore/runFlow.h"

namespace colorChecker {
namespace {

namespace display = engine::display;
namespace scenes = engine::scenes;

// Weak, so this global does not keep the columns alive once the screen is gone; currentColumns
// then returns null.
std::weak_ptr<engine::Group> g_columns;
// 0 means that no listener is installed.
engine::ListenerId g_panListener = 0;

std::shared_ptr<display::Text> text(const engine::GroupPtr& parent, const std::string& s, float size, float x,
                                    float y) {
  display::TextOptions o;
  o.text = s;
  o.font = display::Font(languages::font.bold);
  o.fontSize = size;
  auto t = display::newText(parent, o);
  t->name = s;
  t->setAnchor(0, 1);  // placed by its bottom left corner
  t->setPosition(x, y);
  return t;
}

std::string numberText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Clearing the handle makes a second call harmless: leaving with the back button calls this, and
// so does the scene's destroy.
void removePanListener() {
  if (g_panListener) engine::input::removeListener(g_panListener);
  g_panListener = 0;
}

void create(scenes::SceneEvent& e) {
  // 1.
  scenes::removeHidden();
  auto columns = display::newGroup(e.view);
  columns->name = "colorColumns";
  g_columns = columns;
  const float h = float(globals::H);
  int i = 0;
  for (const auto& [name, scheme] : colorSchemes::schemes()) {
    // 2.
    colorSchemes::setScheme(name);
    auto column = drawColumn(name, scheme, h);
    columns->insert(column);
    // Columns are built at x 0 and shifted here: the third one (i = 2) lands at 300.
    column->setX(kColumnSpacing * float(i));
    ++i;
  }
  // 4. The columns follow a touch sideways from where it began.
  struct Pan {
    float columnsX = 0, touchX = 0;
  };
  // Shared, because the start values must last from the began phase to the later moved phases, and
  // the listener cannot change its own captures.
  auto pan = std::make_shared<Pan>();
  std::weak_ptr<engine::Group> weak = columns;
  removePanListener();
  g_panListener = engine::input::addTouchListener(
      [weak, pan](engine::TouchEvent& t) {
        auto c = weak.lock();
        if (!c) return false;
        if (t.phase == engine::TouchPhase::began) {
          pan->columnsX = c->x();
          pan->touchX = t.x;
        } else if (t.phase == engine::TouchPhase::moved) {
          // Worked from the start of the touch, not from the last event, so no error adds up: a
          // group at -150 with a touch going from 400 to 340 ends at -210.
          c->setX(pan->columnsX + (t.x - pan->touchX));
        }
        return true;
      },
      e.view);
  // 5.
  auto back = devUi::control(e.view, "<", devUi::kSquare / 2, devUi::kSquare / 2, devUi::kSquare, devUi::kSquare,
                             30, [] {
                               removePanListener();
                               runFlow::enterScene(devMenu::kSceneName);
                             });
  back->rect->setFillColor(0.1f, 0.1f, 0.1f);
}

}  // namespace

engine::GroupPtr drawColumn(const std::string& name, const colorSchemes::Scheme& scheme, float h) {
  auto column = engine::Group::create();
  column->name = "column:" + name;
  auto rect = display::newRect(column, kRectLeft + kColumnWidth / 2, kRectTop + h / 2, kColumnWidth, h);
  rect->name = "columnBackground";
  // An entry that exists but holds a number instead of a colour also ends in the green branch.
  if (auto bg = scheme.find("bgLayer01"); bg != scheme.end() && bg->second.color)
    rect->setFillColor(colors::toColor(*bg->second.color));
  else
    rect->setFillColor(0, 1, 0);  // as a missing key shows everywhere else
  // 3. A touch hides the rectangle for a moment, so the names stand on the
  // bare screen; the touch goes on to the pan listener.
  std::weak_ptr<display::RectShape> weakRect = rect;
  rect->addTouchListener([weakRect](engine::TouchEvent& t) {
    if (t.phase != engine::TouchPhase::began) return false;
    auto r = weakRect.lock();
    if (!r) return false;
    r->setVisible(false);
    // The screen may be left before the delay ends, so the timer holds the rectangle weakly and
    // also leaves one alone that was removed but is still referenced.
    engine::timers::performWithDelay(kHideMs, [weakRect] {
      if (auto s = weakRect.lock(); s && !s->isRemoved()) s->setVisible(true);
    });
    return false;
  });
  text(column, name, kNameSize, kRectLeft, kRectTop);
  float c = 0, r = 0;
  for (const auto& [key, entry] : scheme) {
    auto t = text(column, entry.color ? key : key + " " + numberText(entry.number.value_or(0)), kKeySize,
                  kKeyLeft + c, kKeyTop + r);
    t->name = "key:" + key;
    if (entry.color) {
      t->setFillColor(colors::toColor(*entry.color));
    } else {
      // A value of 0.4 gives the grey (0.4, 0.4, 0.4); an entry with neither colour nor number
      // counts as 0 and is drawn black.
      const float v = float(entry.number.value_or(0));
      t->setFillColor(v, v, v);
    }
    r += kRowStep;
    // Tested after the step, for the row to come. With h = 320 the limit is 305: rows stand at 0
    // to 300, which makes 31 names, then 310 starts the next run at c = 75.
    if (r > h - kBottomMargin) {
      r = 0;
      c += kRunStep;
    }
  }
  return column;
}

engine::GroupPtr currentColumns() { return g_columns.lock(); }

void define() {
  scenes::define(kSceneName, scenes::Handlers{.create = create, .destroy = [](scenes::SceneEvent&) {
                                                removePanListener();
                                              }});
}

}  // namespace colorChecker
