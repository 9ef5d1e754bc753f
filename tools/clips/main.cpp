// tumbitclip: makes one of the game's clips from the game itself. It runs
// the program offscreen on the virtual clock at 30 frames per second, plays
// a level with the small player program of tests/support (autoPlayer), and
// hands every frame to the engine's writeClip (MPEG-4 in .mp4), which the
// game's own decoder reads back. Nothing it makes is committed; CMake runs
// it once per clip (tools/clips/CMakeLists.txt).
//
//   tumbitclip --kind stage --stage 3 --seconds 9 --out resources/videos/vid03.mp4 --work DIR
//   tumbitclip --kind tap|aim --seconds 10 --out resources/videos/instructions01.mp4 --work DIR
//   ... --still middle.png   also writes the middle frame as a picture
//
// stage  run 1 of that stage in its colours, played by autoPlayer;
// tap    the tutorial levels with a drawn finger that taps to launch;
// aim    the tutorial levels with a drawn finger that drags, holds the aim
//        line up for a moment and lets go.
//
// The frames are the size video::clipPixelSize() gives, so the clip fills
// the clip scenes' box. The encoder runs on a second thread and takes the
// frames through a short queue, so a clip never sits in memory whole.
// Without an offscreen display (no GL driver) it writes a plain moving
// gradient of the same size and length instead, and says so.
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/core/stage.h"
#include "engine/display/pixels.h"
#include "engine/display/renderer.h"
#include "engine/display/shapes.h"
#include "engine/input/touch.h"
#include "engine/platform/video_decoder.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/languages.h"
#include "frontEnd/video.h"
#include "game/options.h"
#include "game/program.h"
#include "support/autoPlayer.h"

namespace {

namespace fs = std::filesystem;
using engine::TouchPhase;

constexpr int kFps = 30;
constexpr double kPi = 3.14159265358979323846;
constexpr float kFingerRadius = 11;
constexpr int kQueueFrames = 4;
constexpr int kMaxWarmupFrames = kFps * 30;

struct Args {
  std::string kind;  // stage, tap, aim
  int stage = 1;
  double seconds = 9;
  std::string out, work;
  std::string still;  // a PNG of the middle frame, to look at
};

std::optional<Args> parse(int argc, char** argv) {
  Args a;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i], v = argv[i + 1];
    if (k == "--kind") a.kind = v;
    else if (k == "--stage") a.stage = std::atoi(v.c_str());
    else if (k == "--seconds") a.seconds = std::atof(v.c_str());
    else if (k == "--out") a.out = v;
    else if (k == "--work") a.work = v;
    else if (k == "--still") a.still = v;
    else return std::nullopt;
  }
  if ((a.kind != "stage" && a.kind != "tap" && a.kind != "aim") || a.out.empty() || a.work.empty()) return std::nullopt;
  if (a.stage < 1 || a.stage > 5 || !(a.seconds >= 1 && a.seconds <= 60)) return std::nullopt;
  return a;
}

// Frames from the game thread to the encoder thread.
class FrameQueue {
 public:
  // False once the encoder has stopped (it failed): nobody takes frames.
  bool push(std::vector<uint8_t> frame) {
    std::unique_lock<std::mutex> lock(m_);
    space_.wait(lock, [&] { return closed_ || q_.size() < kQueueFrames; });
    if (closed_) return false;
    q_.push_back(std::move(frame));
    ready_.notify_one();
    return true;
  }
  void close() {
    std::lock_guard<std::mutex> lock(m_);
    closed_ = true;
    space_.notify_all();
  }
  std::vector<uint8_t> pop() {
    std::unique_lock<std::mutex> lock(m_);
    ready_.wait(lock, [&] { return !q_.empty(); });
    auto f = std::move(q_.front());
    q_.pop_front();
    space_.notify_one();
    return f;
  }

 private:
  std::mutex m_;
  std::condition_variable ready_, space_;
  std::deque<std::vector<uint8_t>> q_;
  bool closed_ = false;
};

struct Done {};  // thrown out of the player's step once the clip is full

class Recorder {
 public:
  Recorder(game::Program& program, int total, int width, int height, FrameQueue& queue, std::string still)
      : program_(program), total_(total), width_(width), height_(height), queue_(queue), still_(std::move(still)) {}

  // One frame of the game, captured.
  void step() {
    if (finger_) finger_->toFront();
    program_.app().step(1);
    auto p = engine::display::readPixels();
    if (!still_.empty() && captured_ == total_ / 2) engine::display::savePng(p, still_);
    std::vector<uint8_t> frame(size_t(width_) * height_ * 4, 0);
    if (p.width == width_ && p.height == height_) frame = std::move(p.rgba);
    for (size_t i = 3; i < frame.size(); i += 4) frame[i] = 255;
    if (!queue_.push(std::move(frame)) || ++captured_ >= total_) throw Done{};
  }
  void step(int n) {
    for (int i = 0; i < n; ++i) step();
  }

  // The drawn finger: a pale disc with a dark rim, above everything.
  void showFinger(float x, float y) {
    if (!finger_) {
      finger_ = engine::display::newCircle(engine::stage(), x, y, kFingerRadius);
      finger_->setFillColor({1, 0.93f, 0.85f, 0.9f});
      finger_->setStrokeColor(0.1f, 0.1f, 0.1f, 0.9f);
      finger_->setStrokeWidth(2);
    }
    finger_->setPosition(x, y);
    finger_->setVisible(true);
  }
  void hideFinger() {
    if (finger_) finger_->setVisible(false);
  }

  // A tap where the finger is.
  void tap(float x, float y) {
    showFinger(x, y);
    step(6);
    engine::input::injectTouch(TouchPhase::began, x, y);
    finger_->setScale(0.85f, 0.85f);
    step(4);
    engine::input::injectTouch(TouchPhase::ended, x, y);
    finger_->setScale(1, 1);
    step(8);
    hideFinger();
  }

  // A slow drag along `angle`, held so the aim line can be seen, then let go.
  void drag(double angle) {
    const float x0 = float(globals::C.x), y0 = float(globals::C.y) + 60;
    const float dx = float(std::cos(angle * kPi / 180)) * 90, dy = float(std::sin(angle * kPi / 180)) * 90;
    showFinger(x0, y0);
    step(6);
    engine::input::injectTouch(TouchPhase::began, x0, y0);
    step(2);
    constexpr int kMoves = 14;
    for (int i = 1; i <= kMoves; ++i) {
      const float k = float(i) / kMoves;
      engine::input::injectTouch(TouchPhase::moved, x0 + dx * k, y0 + dy * k);
      showFinger(x0 + dx * k, y0 + dy * k);
      step(1);
    }
    step(12);
    engine::input::injectTouch(TouchPhase::ended, x0 + dx, y0 + dy);
    step(6);
    hideFinger();
  }

 private:
  game::Program& program_;
  int total_, width_, height_;
  FrameQueue& queue_;
  std::string still_;
  int captured_ = 0;
  engine::display::CircleShapePtr finger_;
};

bool levelReady() {
  if (engine::scenes::currentName() != "gameplay") return false;
  auto view = support::readLevel();
  return view.hero && !view.hero->isDead && !view.hero->completed;
}

// Plays on until the recorder has its frames (it throws Done).
void play(const Args& a, Recorder& rec) {
  support::AutoPlayer player([&rec](int n) { rec.step(n); });
  for (;;) {
    if (!levelReady()) {
      rec.step();
      continue;
    }
    if (a.kind == "stage") {
      player.playLevel(8);
      continue;
    }
    if (!player.waitUntilHolding(kFps * 3)) continue;
    if (a.kind == "tap") {
      rec.tap(float(globals::C.x), float(globals::C.y) + 60);
    } else {
      const auto level = support::readLevel();
      auto target = player.chooseTarget(level);
      if (!target || !level.hero) {
        rec.step(10);
        continue;
      }
      rec.drag(support::AutoPlayer::angleTo(*level.hero, target->x(), target->y()));
    }
    rec.step(kFps / 2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  auto args = parse(argc, argv);
  if (!args) {
    std::fprintf(stderr,
                 "usage: tumbitclip --kind stage|tap|aim [--stage N] [--seconds S] --out FILE.mp4 --work DIR [--still F.png]\n");
    return 2;
  }
  const Args a = *args;
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::log::setEcho(false);

  // The size follows the clip scenes' box, which follows the label's font.
  languages::init();
  const auto size = video::clipPixelSize();
  const int total = int(std::lround(a.seconds * kFps));

  fs::remove_all(a.work);
  fs::create_directories(a.work);
  fs::create_directories(fs::path(a.out).parent_path());
  const std::string run = a.kind == "stage" ? std::to_string(a.stage) + ":1" : "tutorial";
  auto parsed = game::parseOptions({"--offscreen", "--width", std::to_string(size.width), "--height",
                                    std::to_string(size.height), "--fps", std::to_string(kFps), "--seed", "7",
                                    "--documents", a.work, "--run", run});
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "tumbitclip: %s\n", parsed.error.c_str());
    return 2;
  }

  bool made = false;
  {
    game::Program program(parsed.options);
    if (program.start()) {
      // The loading scenes, up to the first level with its hero.
      for (int i = 0; i < kMaxWarmupFrames && !levelReady(); ++i) program.app().step(1);
      if (!levelReady()) {
        std::fprintf(stderr, "tumbitclip: run %s never reached its first level\n", run.c_str());
        return 1;
      }
      // Each frame is read back: drawn where it is read, and only once.
      engine::display::setDrawIntoFrameTarget(true);
      FrameQueue queue;
      bool written = false;
      std::thread writer([&] {
        written = engine::platform::writeClip(a.out, size.width, size.height, total, kFps,
                                              [&queue](int, uint8_t* rgba) {
                                                auto f = queue.pop();
                                                std::copy(f.begin(), f.end(), rgba);
                                              });
        queue.close();
      });
      Recorder rec(program, total, size.width, size.height, queue, a.still);
      try {
        play(a, rec);
      } catch (const Done&) {
      }
      writer.join();
      made = written;
      if (!made) std::fprintf(stderr, "tumbitclip: could not write %s\n", a.out.c_str());
    } else {
      // No GL driver here: a clip of the right shape keeps the game whole.
      std::fprintf(stderr, "tumbitclip: WARNING: no offscreen display; %s is a plain gradient\n", a.out.c_str());
      made = engine::platform::writeClip(a.out, size.width, size.height, total, kFps);
    }
  }
  fs::remove_all(a.work);
  if (!made) return 1;
  std::printf("tumbitclip: %s (%d x %d, %d frames)\n", a.out.c_str(), size.width, size.height, total);
  return 0;
}
