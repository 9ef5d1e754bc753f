// One frame of a busy level: 300 dynamic bodies of mixed shapes bouncing
// about a closed arena in zero gravity (so contacts never settle), a global
// contact listener as the game's dispatcher has, and 50 ray casts per frame
// as the aiming and laser code makes. Target: under 1 ms of CPU per frame.
// BM_DecomposeOutline/n: splitting a concave outline of n corners (a star,
// as a hostile kill zone might be) into convex pieces; the time must grow no
// faster than the square of n (four times per doubling), and the shape
// files' bound of 256 corners stays well under a millisecond.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "benchReport.h"
#include "engine/core/log.h"
#include "engine/core/stage.h"
#include "engine/physics/decompose.h"
#include "engine/physics/physics.h"

namespace {

using namespace engine;
using namespace engine::physics;

constexpr float kW = 1200, kH = 800;

struct Arena {
  GroupPtr level = Group::create();
  long contacts = 0;
  ListenerId listener = 0;

  Arena() {
    log::setEcho(false);
    start();
    setPositionIterations(16);
    listener = addCollisionListener([this](const ContactEvent&) { ++contacts; });
    auto wall = [&](float x, float y, float w, float h) {
      auto n = Group::create();
      n->setPosition(x, y);
      level->insert(n);
      addBody(n, BodyType::staticBody, {FixtureDef::box(w, h)});
    };
    wall(kW / 2, -10, kW + 40, 20);
    wall(kW / 2, kH + 10, kW + 40, 20);
    wall(-10, kH / 2, 20, kH);
    wall(kW + 10, kH / 2, 20, kH);

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> ux(30, kW - 30), uy(30, kH - 30), uv(-200, 200), us(8, 16);
    for (int i = 0; i < 300; ++i) {
      auto n = Group::create();
      n->setPosition(ux(rng), uy(rng));
      level->insert(n);
      float s = us(rng);
      FixtureDef f;
      switch (i % 3) {
        case 0: f = FixtureDef::circle(s); break;
        case 1: f = FixtureDef::box(2 * s, s); break;
        default:  // a concave chevron, split into two pieces
          f = FixtureDef::polygon({{-s, -s}, {0, 0}, {s, -s}, {s, 0}, {0, s}, {-s, 0}});
      }
      f.bounce = 0.6f;
      auto b = addBody(n, BodyType::dynamicBody, {f});
      b->setLinearVelocity(uv(rng), uv(rng));
      b->setAngularVelocity(uv(rng));
    }
    step(1.0 / 60);  // settle the initial overlaps outside the timing
  }

  ~Arena() {
    removeListener(listener);
    stop();
  }

  void rays(int n) {
    for (int i = 0; i < n; ++i) {
      float a = static_cast<float>(i) * 0.1257f;
      float x = kW / 2, y = kH / 2;
      float ex = x + std::cos(a) * kW, ey = y + std::sin(a) * kW;
      if (i % 5 == 0) {
        benchmark::DoNotOptimize(rayCastAll(x, y, ex, ey));
      } else {
        benchmark::DoNotOptimize(rayCastClosest(x, y, ex, ey));
      }
    }
  }
};

void BM_PhysicsStep300Bodies(benchmark::State& state) {
  Arena arena;
  for (auto _ : state) step(1.0 / 60);
  state.counters["contacts/frame"] =
      benchmark::Counter(static_cast<double>(arena.contacts), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsStep300Bodies)->Unit(benchmark::kMicrosecond);

void BM_PhysicsFrame300BodiesAnd50Rays(benchmark::State& state) {
  Arena arena;
  for (auto _ : state) {
    step(1.0 / 60);
    arena.rays(50);
  }
  state.counters["contacts/frame"] =
      benchmark::Counter(static_cast<double>(arena.contacts), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsFrame300BodiesAnd50Rays)->Unit(benchmark::kMicrosecond);

void BM_Physics50Rays(benchmark::State& state) {
  Arena arena;
  for (auto _ : state) arena.rays(50);
}
BENCHMARK(BM_Physics50Rays)->Unit(benchmark::kMicrosecond);

void BM_DecomposeOutline(benchmark::State& state) {
  const int n = int(state.range(0));
  std::vector<Vec2> star;
  for (int i = 0; i < n; ++i) {
    const float a = 6.2831853f * float(i) / float(n), r = i % 2 ? 400.f : 500.f;
    star.push_back({r * std::cos(a), r * std::sin(a)});
  }
  size_t pieces = 0;
  for (auto _ : state) pieces = decompose(star, 8).size();
  state.counters["pieces"] = double(pieces);
  state.SetComplexityN(n);
}
BENCHMARK(BM_DecomposeOutline)->RangeMultiplier(2)->Range(256, 4096)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

int main(int argc, char** argv) { return benchreport::main(argc, argv); }
