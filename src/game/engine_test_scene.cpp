/*
 * Builds a scene that animates shapes, text, a line and sprites without needing an asset file.
 * create() places the objects in the scene's view and starts their motion; nothing in the code
 * steps them frame by frame. Tweens chain themselves by starting the next one from their
 * completion callback, while two timers rewrite the counter and blink the pulse. The callbacks
 * hold weak pointers, so a chain stops once its object is gone. The key listener's id is kept in
 * the scene, because destroy() needs it to remove the listener.
 */
#include "game/engine_test_scene.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/enter_frame.h"
#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/display/shapes.h"
#include "engine/display/sheet.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "engine/display/window.h"
#include "engine/input/input.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"

namespace game {
namespace {

using namespace engine;
using display::Color;

// One turn of the spinning shapes, and the ball's drop.
constexpr double kTurnMs = 2400;
constexpr double kDropMs = 900;
constexpr int kBladeFrames = 8;
constexpr int kBladeSize = 32;  // pixels of one sprite frame

const Color kPalette[] = {{0.95f, 0.33f, 0.29f}, {0.98f, 0.75f, 0.18f}, {0.30f, 0.80f, 0.45f},
                          {0.25f, 0.60f, 0.95f}, {0.70f, 0.45f, 0.95f}};

// A sheet drawn in code: kBladeFrames frames of a two-bladed fan at
// successive angles, side by side, so the sprite path needs no asset file.
display::ImageSheetPtr makeBladeSheet() {
  display::SheetOptions opts;
  // One row of frames: 8 times 32 makes the image 256 pixels wide and 32 high.
  const int w = kBladeSize * kBladeFrames, h = kBladeSize;
  for (int f = 0; f < kBladeFrames; ++f) opts.frames.push_back({f * kBladeSize, 0, kBladeSize, kBladeSize});
  // Without GL no texture is made: the sheet then consists of the frame table alone, so the frames
  // must be filled in before this return.
  if (!display::hasGL()) return display::ImageSheet::tableOnly(opts, "blades");

  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 0);
  // The middle of a frame is 15.5, between pixels 15 and 16, so offsets run evenly from -15.5 to
  // 15.5.
  const float c = kBladeSize / 2.0f - 0.5f;
  for (int f = 0; f < kBladeFrames; ++f) {
    // The frames cover half a turn in steps of 22.5 degrees. A two-bladed fan looks the same after
    // 180 degrees, so the step from frame 7 back to frame 0 is as even as the others.
    float angle = static_cast<float>(f) * 3.14159265f / kBladeFrames;
    float ca = std::cos(angle), sa = std::sin(angle);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < kBladeSize; ++x) {
        float dx = x - c, dy = y - c;
        // Turns the pixel's offset into the blade's own axes. In frame 4 the angle is 90 degrees,
        // so along is dy and across is -dx: the blade stands upright.
        float along = dx * ca + dy * sa, across = -dx * sa + dy * ca;
        float r = std::sqrt(dx * dx + dy * dy);
        // The blade is 28 long and 7 wide. Its corners lie about 14.4 from the middle, so no angle
        // pushes it into the neighbouring frame.
        bool blade = std::fabs(across) < 3.5f && std::fabs(along) < 14;
        bool hub = r < 5;
        // Skipped pixels keep the zero fill of the buffer and so stay fully transparent.
        if (!blade && !hub) continue;
        // Rows span the whole sheet, not one frame. Frame 2, x 3, y 1 is pixel 256 + 64 + 3 = 323,
        // at byte 1292.
        uint8_t* p = &rgba[(static_cast<size_t>(y) * w + f * kBladeSize + x) * 4];
        p[0] = hub ? 255 : 240;
        // Green rises with the frame number, from 120 to 225 in frame 7, which still fits a byte.
        p[1] = hub ? 255 : static_cast<uint8_t>(120 + 15 * f);
        p[2] = hub ? 255 : 60;
        p[3] = 255;
      }
  }
  auto tex = display::Texture::fromPixels(w, h, rgba.data(), display::TextureFilter::nearest,
                                          display::TextureFilter::nearest, "blades");
  return display::ImageSheet::fromTexture(tex, opts, "blades");
}

// Turns the node once round, then again, for as long as it lives.
void spinForever(const NodePtr& node, double ms, float direction) {
  // Back to 0 first, since the tween's target is absolute: from 360 to 360 nothing would move. The
  // jump is invisible because both angles look alike.
  node->setRotation(0);
  std::weak_ptr<Node> weak = node;
  tweens::to(node, {{Prop::rotation, 360 * direction}},
             {.time = ms, .onComplete = [weak, ms, direction] {
                if (auto n = weak.lock()) spinForever(n, ms, direction);
              }});
}

// Alternates between alpha 0.35 and 1, flipping the flag each time. No reset is needed, as each
// tween starts where the last one ended; a full cycle takes 1400 ms.
void breatheForever(const NodePtr& node, bool fading) {
  std::weak_ptr<Node> weak = node;
  tweens::to(node, {{Prop::alpha, fading ? 0.35f : 1.0f}},
             {.time = 700, .easing = easing::Ease::inOutSine, .onComplete = [weak, fading] {
                if (auto n = weak.lock()) breatheForever(n, !fading);
              }});
}

// Puts the ball back at the top before each drop. The bounces come from the outBounce easing
// within one 900 ms tween, not from any physics.
void bounceForever(const NodePtr& ball, float top, float floor) {
  ball->setY(top);
  std::weak_ptr<Node> weak = ball;
  tweens::to(ball, {{Prop::y, floor}},
             {.time = kDropMs, .easing = easing::Ease::outBounce, .onComplete = [weak, top, floor] {
                if (auto b = weak.lock()) bounceForever(b, top, floor);
              }});
}

class EngineTestScene : public scenes::Scene {
 public:
  void create(scenes::SceneEvent& e) override {
    const screen::Metrics& m = screen::current();
    const GroupPtr& view = e.view;
    const float cx = m.contentWidth / 2.0f;
    // Columns as fractions of the content width, which grows on wide screens.
    auto col = [&m](float f) { return m.contentWidth * f; };

    // Background over the whole visible area, letterbox bands included.
    auto bg = display::newRect(view, m.originX + m.actualContentWidth / 2, m.originY + m.actualContentHeight / 2,
                               m.actualContentWidth, m.actualContentHeight);
    // The gradient rectangle is created first, so the later objects are drawn over it.
    bg->setFillGradient({0.08f, 0.10f, 0.22f}, {0.30f, 0.12f, 0.35f});

    // A frame inside the content area shows where the letterbox begins.
    auto frameRect = display::newRoundedRect(view, cx, m.contentHeight / 2.0f, m.contentWidth - 16,
                                             m.contentHeight - 16, 12);
    frameRect->setFillColor(1, 1, 1, 0.04f);
    frameRect->setStrokeColor(1, 1, 1, 0.35f);
    frameRect->setStrokeWidth(2);

    auto title = display::newText(view, "Tumbit engine test", cx, 40, display::Font::systemFontBold(), 22);
    title->setFillColor(1, 1, 1);
    auto subtitle = display::newText(view, "shapes · text · sprites · tweens · timers", cx, 68,
                                     display::Font::systemFont(), 12);
    subtitle->setFillColor(0.8f, 0.8f, 0.9f);

    // Row of shapes.
    auto square = display::newRect(view, col(0.19f), 140, 50, 50);
    square->setFillColor(kPalette[0]);
    square->setStrokeColor(1, 1, 1);
    square->setStrokeWidth(3);
    spinForever(square, kTurnMs, 1);

    auto rounded = display::newRoundedRect(view, col(0.5f), 140, 70, 50, 14);
    rounded->setFillGradient(kPalette[1], kPalette[0]);
    breatheForever(rounded, true);

    auto circle = display::newCircle(view, col(0.81f), 140, 30);
    circle->setFillColor(kPalette[3]);
    circle->setStrokeColor(1, 1, 1, 0.8f);
    circle->setStrokeWidth(2);
    // The circle keeps its listener, so a strong pointer inside the listener would form a cycle
    // and the circle would never be freed.
    std::weak_ptr<display::CircleShape> circleWeak = circle;
    // The colour index lives with the listener, which lives with the circle.
    circle->addTapListener([circleWeak, colour = 3](TapEvent&) mutable {
      auto c = circleWeak.lock();
      if (!c) return false;
      // Starts from 3, the index of the circle's first fill. The first tap gives 4, the next wraps
      // to 0.
      colour = (colour + 1) % static_cast<int>(std::size(kPalette));
      c->setFillColor(kPalette[colour]);
      log::printf("engine test: circle colour %d", colour);
      return true;
    });

    // A concave star: the triangulation path.
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
      // Ten corners, 36 degrees apart. Subtracting a quarter turn puts corner 0 at (0, -40), so
      // the star points up.
      float a = static_cast<float>(i) * 3.14159265f / 5 - 3.14159265f / 2;
      // Even corners are the tips and odd ones the notches, which makes the outline concave.
      float r = i % 2 ? 16.0f : 40.0f;
      star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    auto starShape = display::newPolygon(view, col(0.28f), 260, star);
    starShape->setFillColor(kPalette[1]);
    starShape->setStrokeColor(kPalette[0]);
    starShape->setStrokeWidth(2);
    spinForever(starShape, kTurnMs * 2, -1);

    // A zig-zag line.
    std::vector<Vec2> zig;
    // Nine points, 15 apart, spread from -60 to 60 around the column; y starts and ends at 285.
    for (int i = 0; i <= 8; ++i) zig.push_back({col(0.72f) + (i - 4) * 15.0f, i % 2 ? 235.0f : 285.0f});
    auto line = display::newLine(view, zig);
    line->setStrokeColor(kPalette[2]);
    line->setStrokeWidth(4);

    // Sprites: the same sheet at three speeds and sizes.
    auto sheet = makeBladeSheet();
    for (int i = 0; i < 3; ++i) {
      display::SpriteSequence seq;
      seq.name = "spin";
      // Frames are counted from 1 here, so start 1 with count 8 covers the whole sheet.
      seq.start = 1;
      seq.count = kBladeFrames;
      // Time for one pass through all the frames: 300, 600 and 900 ms, or 37.5 ms a frame for the
      // fastest.
      seq.time = 300.0 * (i + 1);
      auto s = display::newSprite(view, sheet, {seq});
      s->setPosition(col(0.22f + 0.28f * i), 350);
      // Scales of 1, 1.5 and 2 show the 32 pixel frame at 32, 48 and 64.
      s->setScale(1.0f + i * 0.5f, 1.0f + i * 0.5f);
      s->play();
    }

    // The ball, dropped again and again.
    auto ball = display::newCircle(view, cx, 390, 12);
    ball->setFillColor(kPalette[3]);
    bounceForever(ball, 390, 440);

    // The frame counter, rewritten by a repeating timer.
    auto counter = display::newText(view, "frame 0", cx, m.contentHeight - 28.0f, display::Font("DejaVu Sans Mono"), 14);
    counter->setFillColor(kPalette[1]);
    std::weak_ptr<display::Text> counterWeak = counter;
    // Runs ten times a second, so the number shown skips frames at higher frame rates. The closing
    // 0 sets no limit on the repeats.
    timers::performWithDelay(
        counter, 100,
        [counterWeak] {
          auto c = counterWeak.lock();
          App* app = App::current();
          if (c && app) c->setText("frame " + std::to_string(app->frameNumber()));
        },
        0);

    // A pulse every half second: the timers path.
    auto pulse = display::newCircle(view, m.contentWidth - 24.0f, 24, 6);
    pulse->setFillColor(kPalette[2]);
    std::weak_ptr<Node> pulseWeak = pulse;
    timers::performWithDelay(
        pulse, 500,
        [pulseWeak] {
          // Flips on every call, so one full blink takes a second.
          if (auto p = pulseWeak.lock()) p->setVisible(!p->isVisible());
        },
        0);

    // Back (Escape) leaves the program.
    keyListener_ = input::addKeyListener(
        [](KeyEvent& k) {
          // Acts on the press alone, so the release of the same key does not ask to quit again.
          if (k.keyName != "back" || k.phase != KeyPhase::down) return false;
          if (App* app = App::current()) app->quit();
          return true;
        },
        view);
    log::print("engine test: scene built");
  }

  // Undoes the registration made in create(), using the id stored there.
  void destroy(scenes::SceneEvent&) override { input::removeListener(keyListener_); }

 private:
  ListenerId keyListener_ = 0;
};

}  // namespace

// Registers the scene without entering it. Program::start() calls this just before gotoScene(),
// which needs the name to be defined.
void defineEngineTestScene() { scenes::define<EngineTestScene>(kEngineTestScene); }

}  // namespace game
