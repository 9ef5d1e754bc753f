/*
 * Puts short-lived signs, a clock and a retry button over the play, and passes a finished run on
 * to its results overlay. Most pieces are nodes in the gui layer and are left out when that layer
 * does not exist. The clock refreshes itself from a frame listener until its watch is gone, while
 * captions are removed by timers. At the end of a run a wipe plays first, and its callback gathers
 * the time and scores and calls whatever opener has been installed.
 */
#include "playCore/gui.h"

#include <cctype>

#include "engine/core/log.h"
#include "engine/core/stage.h"
#include "engine/display/shapes.h"
#include "engine/input/touch.h"
#include "engine/time/timers.h"
#include "foundation/colorSchemes.h"
#include "foundation/composerTransition.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/languages.h"
#include "foundation/spriteManager.h"
#include "playServices/gameLogic.h"

namespace gui {
namespace display = engine::display;

namespace {
constexpr double kCaptionMs = 1500;
constexpr double kReadyMs = 500;
constexpr double kRetryBlinkMs = 50;
// 25 blinks of 50 ms spread the signal over 1250 ms.
constexpr int kRetryBlinks = 25;

// Removes the node later, if it still exists.
void removeLater(const engine::NodePtr& node, double ms) {
  // Held weakly so that a waiting timer does not keep alive a node whose layer has already been
  // torn down.
  std::weak_ptr<engine::Node> weak = node;
  engine::timers::performWithDelay(node, ms, [weak] {
    if (auto n = weak.lock()) n->removeSelf();
  });
}

display::TextPtr centredText(const engine::GroupPtr& layer, std::string_view phrase, double dy, float size) {
  // The phrase is a key looked up in the current language, unlike the text of showLevelNumber,
  // which is shown as given. A positive dy moves it down.
  auto t = display::newText(layer, languages::get(phrase), float(globals::C.x), float(globals::C.y + dy),
                            display::Font(languages::font.bold), size);
  return t;
}
}  // namespace

// ---- shared helpers -------------------------------------------------------------------

stopwatch::StopwatchPtr runClock() { return std::dynamic_pointer_cast<stopwatch::Stopwatch>(gameLogic.stopwatch); }

// ---- clock display ----------------------------------------------------------------------

void ClockDisplay::setVisible(bool visible) {
  if (group) group->setVisible(visible);
}

bool ClockDisplay::update() {
  auto w = watch.lock();
  // A destroyed watch counts no more, though someone may still hold it.
  if (!w || w->isDestroyed()) {
    // Also reached from createStopwatch, before a listener exists; the id is then still 0.
    engine::enterFrame::remove(listener);
    listener = 0;
    return false;
  }
  const std::string text = w->getFormattedTime();
  // A time of 100 minutes or more is longer than the glyphs: its first eight
  // characters show.
  for (int i = 0; i < kGlyphs && i < int(text.size()); ++i) {
    // A text shorter than eight characters leaves the remaining glyphs as they were.
    auto& g = glyphs[size_t(i)];
    // Empty after destroy(), so a late update changes nothing.
    if (!g) continue;
    // isdigit is undefined for negative values, which a plain char can hold.
    unsigned char ch = static_cast<unsigned char>(text[size_t(i)]);
    // Frames count from 1, so '7' shows frame 8. Whatever is not a digit shows the dots.
    g->setFrame(std::isdigit(ch) ? (ch - '0') + 1 : kDotsFrame);
  }
  return true;
}

void ClockDisplay::destroy() {
  engine::enterFrame::remove(listener);
  listener = 0;
  for (auto& g : glyphs)
    if (g) g->removeSelf();
  // Emptying the slots frees the sprites and makes update() pass over them.
  glyphs = {};
  if (group) group->removeSelf();
}

ClockDisplayPtr createStopwatch(const StopwatchOptions& options) {
  auto c = std::make_shared<ClockDisplay>();
  c->watch = options.watch;
  engine::GroupPtr parent = options.group ? options.group : groups::get().guiTop;
  c->group = display::newGroup(parent);
  c->group->name = "clockDisplay";
  display::SpriteSequence digits;
  digits.name = "digits";
  // The order of the names fixes the frame numbers: number00 to number09 become 1 to 10, and
  // numberDots becomes 11, which kDotsFrame relies on.
  for (int d = 0; d <= 9; ++d) digits.frameNames.push_back("number0" + std::to_string(d));
  digits.frameNames.push_back("numberDots");
  const auto colour = colorSchemes::color("gameUi");
  for (int i = 1; i <= kGlyphs; ++i) {
    auto g = display::newSprite(c->group, spriteManager.uiNumberSpritesheet, {digits});
    // Glyphs stand 9 apart, from x = 19 for the first to x = 82 for the eighth.
    g->setPosition(float(10 + 9 * i), 20);
    // Shows 0 until the first update, and for good if the watch is already gone.
    g->setFrame(1);
    g->setFillColor(colour);
    c->glyphs[size_t(i - 1)] = g;
  }
  // Anchored at the top-right corner of the glyphs.
  c->group->setAnchorChildren(true);
  c->group->setAnchor(1, 0);
  c->group->setPosition(float(globals::SA.TR.x - 9), 9);
  // The first update shows the time without waiting for a frame, and its result decides whether a
  // listener is worth adding. The listener holds the display weakly, so the caller has to keep the
  // returned pointer.
  if (c->update()) {
    std::weak_ptr<ClockDisplay> weak = c;
    c->listener = engine::enterFrame::add(c, [weak](const engine::frame::FrameInfo&) {
      if (auto s = weak.lock()) s->update();
    });
  }
  return c;
}

// ---- captions and signals ------------------------------------------------------------------

void init() {}

void showLevelNumber(std::string_view text) {
  auto layer = groups::get().gui;
  if (!layer) return;
  auto t = display::newText(layer, std::string(text), float(globals::C.x), float(globals::C.y - 100),
                            display::Font(languages::font.bold), 24);
  removeLater(t, kCaptionMs);
}

void ready() {
  auto layer = groups::get().gui;
  if (!layer) return;
  removeLater(centredText(layer, "READY!", 30, 44), kReadyMs);
}

void showRetryUse() {
  auto layer = groups::get().gui;
  if (!layer) return;
  auto g = display::newGroup(layer);
  g->name = "retryUse";
  auto back = display::newRect(g, float(globals::C.x), float(globals::C.y), 100.5f, 115);
  back->setFillColor(colorSchemes::color("bgLayer01"));
  auto icon = newFrameSprite(g, spriteManager.uiGameSpritesheet, "restartLarge", "button");
  icon->setPosition(float(globals::C.x), float(globals::C.y));
  // Blinking the group keeps the backing and the icon in step.
  blink(g, kRetryBlinkMs, kRetryBlinks);
}

// ---- end of the run ----------------------------------------------------------------------

// The wipe's onLeave comes when it covers the screen (300 ms), the moment
// the overlay can appear under it.
void endRun(bool highScore) {
  // The holder has no parent of its own and is removed in the callback once the wipe has done its
  // work.
  auto holder = display::newGroup(nullptr);
  holder->name = "endRunWipe";
  std::weak_ptr<engine::Group> weak = holder;
  composerTransition::leaveScene(
      {.group = holder, .direction = composerTransition::kFromLeft, .onLeave = [weak, highScore] {
         if (auto h = weak.lock()) h->removeSelf();
         // Time and scores are read when the wipe covers the screen, not when endRun is called;
         // only highScore is fixed at the call. Without a run clock the time is 0.
         EndRunRequest req;
         auto clock = runClock();
         req.time = clock ? clock->getMiliseconds() : 0;
         req.data = gameVars.runScores;
         req.highScore = highScore;
         // If no opener is installed, endRunGroup keeps its earlier value.
         auto open = openEndRunOverlay;
         if (!open) {
           engine::log::print("gui: no end-of-run overlay to open");
           return;
         }
         endRunGroup = open(req);
       }});
}

void removeEndRun() {
  // The handle stays set, so a second call reaches the same overlay's destroy() again.
  if (endRunGroup) endRunGroup->destroy();
}

// ---- retry button --------------------------------------------------------------------------

void RetryButton::destroy() {
  if (text) text->removeSelf();
  // Clearing the pointer makes the touch handler ignore later events and lets destroy() be called
  // twice.
  text.reset();
}

RetryButtonPtr createRetryButton() {
  auto b = std::make_shared<RetryButton>();
  auto layer = groups::get().gui;
  // Without a gui layer the caller still gets a button, only without text, so the result need not
  // be tested for null.
  if (!layer) return b;
  b->text = display::newText(layer, languages::get("RETRY RUN"), 10, 5, display::Font(languages::font.bold), 15);
  b->text->setAnchor(0, 0);
  // The button owns the text and the text owns the listener; a strong pointer here would close a
  // cycle and neither would be freed.
  std::weak_ptr<RetryButton> weak = b;
  b->text->addTouchListener([weak](engine::TouchEvent& e) {
    auto self = weak.lock();
    if (!self || !self->text) return false;
    if (e.phase == engine::TouchPhase::began) {
      // Ties this touch id to the text until it ends, and the text drops from y = 5 to 7 as the
      // pressed look.
      engine::input::setFocus(self->text, e.id);
      self->focussed = true;
      self->text->setY(7);
    } else if (e.phase == engine::TouchPhase::ended || e.phase == engine::TouchPhase::cancelled) {
      engine::input::setFocus(nullptr, e.id);
      // Read before it is cleared: a release whose press began elsewhere must not count as a
      // click.
      bool wasFocussed = self->focussed;
      self->focussed = false;
      if (wasFocussed) {
        self->text->setY(5);
        // Only a release presses the button; a cancelled touch just lets go.
        if (e.phase == engine::TouchPhase::ended) {
          // Copied first, so the function survives if retryRun is replaced during the call. The
          // locked self likewise keeps the button alive if the hook drops it.
          auto hook = gameLogic.retryRun;
          if (hook) hook();
        }
      }
    }
    return true;
  });
  return b;
}

}  // namespace gui
