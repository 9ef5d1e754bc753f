// One frame of a busy screen: 2,000 moving, animated sprites of one sheet,
// 200 shapes and 50 texts, on an offscreen GL ES context (Mesa).
//
//   BM_Update         moving every sprite and delivering sprite events
//   BM_BuildDrawList  walking the tree into a draw list (CPU only)
//   BM_RenderFrame    building and submitting the draw list (renderFrame)
//   BM_Present        present() of a drawn frame, its GL work finished
// The counter "draw_calls" is the draw calls of one frame.
//
// Targets: update < 0.5 ms, build and submit < 1.5 ms, <= 10 draw calls.
// The sheet picture is made here in code.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "benchReport.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/stage.h"
#include "engine/display/display.h"

using namespace engine;
using namespace engine::display;

namespace {

constexpr int kSprites = 2000, kShapes = 200, kTexts = 50;
constexpr double kFrameMs = 1000.0 / 60;

struct Mover {
  SpritePtr sprite;
  float vx, vy, spin;
};
std::vector<Mover> g_movers;

ImageSheetPtr makeSheet() {
  // 4 x 4 frames of 16 x 16, each a ring in its own colour.
  const int cell = 16, n = 4, w = cell * n;
  std::vector<uint8_t> px(static_cast<size_t>(w) * w * 4, 0);
  SheetOptions o;
  for (int f = 0; f < n * n; ++f) {
    int cx = (f % n) * cell, cy = (f / n) * cell;
    for (int y = 0; y < cell; ++y)
      for (int x = 0; x < cell; ++x) {
        float dx = x - 7.5f, dy = y - 7.5f, d = std::sqrt(dx * dx + dy * dy);
        if (d > 7.5f || d < 3) continue;
        uint8_t* p = &px[(static_cast<size_t>(cy + y) * w + cx + x) * 4];
        p[0] = static_cast<uint8_t>(60 + f * 12);
        p[1] = static_cast<uint8_t>(255 - f * 10);
        p[2] = static_cast<uint8_t>(f * 15);
        p[3] = 255;
      }
    o.frames.push_back({cx, cy, cell, cell});
  }
  o.sheetContentWidth = o.sheetContentHeight = w;
  return ImageSheet::fromTexture(Texture::fromPixels(w, w, px.data(), TextureFilter::nearest, TextureFilter::nearest),
                                 o, "bench sheet");
}

void buildScene() {
  random::seed(7);
  auto sheet = makeSheet();
  auto sprites = newGroup(nullptr);
  for (int i = 0; i < kSprites; ++i) {
    SpriteSequence q;
    q.name = "spin";
    int first = 1 + (i % 4) * 4;
    q.frames = {first, first + 1, first + 2, first + 3};
    q.time = 200 + (i % 5) * 50;
    auto s = newSprite(sprites, sheet, {q});
    s->setPosition(static_cast<float>(random::intRange(0, 320)), static_cast<float>(random::intRange(0, 480)));
    s->play();
    g_movers.push_back({s, static_cast<float>(random::intRange(-20, 20)) / 10, static_cast<float>(random::intRange(-20, 20)) / 10,
                        static_cast<float>(random::intRange(-3, 3))});
  }
  auto shapes = newGroup(nullptr);
  for (int i = 0; i < kShapes; ++i) {
    float x = static_cast<float>(random::intRange(0, 320)), y = static_cast<float>(random::intRange(0, 480));
    switch (i % 3) {
      case 0: newRect(shapes, x, y, 12, 8)->setFillColor(0.2f, 0.6f, 0.5f, 0.8f); break;
      case 1: newCircle(shapes, x, y, 6)->setFillColor(0.9f, 0.3f, 0.2f); break;
      default: {
        auto r = newRoundedRect(shapes, x, y, 20, 10, 3);
        r->setStrokeWidth(1);
        r->setStrokeColor(1, 1, 1);
      }
    }
  }
  auto texts = newGroup(nullptr);
  for (int i = 0; i < kTexts; ++i)
    newText(texts, "Score " + std::to_string(i * 1234), static_cast<float>(20 + (i % 5) * 60),
            static_cast<float>(20 + (i / 5) * 45), "DejaVu Sans", 12);
}

void update() {
  clock::advance(kFrameMs);
  for (auto& m : g_movers) {
    Node& n = *m.sprite;
    float x = n.x() + m.vx, y = n.y() + m.vy;
    if (x < 0 || x > 320) m.vx = -m.vx;
    if (y < 0 || y > 480) m.vy = -m.vy;
    n.setPosition(x, y);
    n.rotate(m.spin);
  }
  dispatchSpriteEvents();
}

void BM_Update(benchmark::State& state) {
  for (auto _ : state) update();
}
BENCHMARK(BM_Update)->Unit(benchmark::kMicrosecond);

void BM_BuildDrawList(benchmark::State& state) {
  DrawList list;
  for (auto _ : state) {
    state.PauseTiming();
    update();
    state.ResumeTiming();
    list.clear();
    buildDrawList(*stage(), Affine{}, 1, list);
    benchmark::DoNotOptimize(list.vertices().data());
  }
  state.counters["draw_calls"] = list.drawCallCount();
  state.counters["vertices"] = static_cast<double>(list.vertices().size());
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

// Submitting a ready list: the renderer's GL work plus the driver's own
// (with Mesa's software renderer, most of it is vertex processing and
// binning done on this thread).
void BM_Submit(benchmark::State& state) {
  DrawList list;
  update();
  buildDrawList(*stage(), Affine{}, 1, list);
  const screen::Metrics& m = screen::current();
  engine::Rect region{m.originX, m.originY, m.originX + m.actualContentWidth, m.originY + m.actualContentHeight};
  auto target = Texture::renderTarget(m.pixelWidth, m.pixelHeight);
  Color clear{0, 0, 0, 1};
  int calls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
    calls = submit(list, region, *target, &clear);
  }
  state.counters["draw_calls"] = calls;
}
BENCHMARK(BM_Submit)->Unit(benchmark::kMicrosecond);

void BM_RenderFrame(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    update();
    glFinish();  // the previous frame's rasterising is not this frame's CPU time
    state.ResumeTiming();
    renderFrame();
  }
  state.counters["draw_calls"] = lastFrameDrawCalls();
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMicrosecond);

// Getting a drawn frame to the window (on the offscreen back-end, its
// surface): present() and the GL work it causes, finished.
void BM_Present(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    update();
    renderFrame();
    glFinish();
    state.ResumeTiming();
    present();
    glFinish();
  }
}
BENCHMARK(BM_Present)->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  log::setEcho(false);
  clock::setVirtual(true);
  WindowOptions o;
  o.offscreen = true;
  if (!openWindow(o)) {
    std::fprintf(stderr, "bench_frame: no offscreen display (no GL context)\n");
    return benchreport::kNoDisplay;
  }
  buildScene();
  renderFrame();  // first frame: glyphs and textures go up
  int errors = benchreport::run();
  g_movers.clear();
  resetStage();
  closeWindow();
  benchmark::Shutdown();
  return errors ? 1 : 0;
}
