// endTumbit: the celebrating figure, a Tumbit that hops on the spot without
// end (end of run, statistics, credits).
//
// An outer group, which the owner places and scales, holds an inner group
// with six layer sprites of the game-interface sheet (layers 1 to 6, never a
// seventh), tinted from the game scheme (gameColours) or the interface
// scheme. They play one sequence, "celebrate", of 17 frames; only the inner
// group moves, to the height of the frame layer 1 shows (table below).
//
// Each figure draws two things once, at creation, from the engine's seeded
// generator: the time of one pass (a whole 250 to 350, times 1.5: 375 to
// 525 ms) and its start frame (1 to 17), shared by its layers, so figures
// side by side hop out of step, each at a speed of its own for its life.
//
// The bounce is one per-frame listener tied to the figure: destroy() removes
// it (and the figure); a figure removed with its parent before destroy()
// stops bouncing the moment it is gone, and a later destroy() is harmless.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/app/enter_frame.h"
#include "engine/core/node.h"
#include "engine/display/sprite.h"

namespace endTumbit {

struct CelebrateFrame {
  const char* pose;
  int frame;
  float height;  // of the inner group; negative is up
};
inline constexpr std::array<CelebrateFrame, 17> kCelebrate = {{
    {"squat01", 2, 0}, {"squat01", 2, 0}, {"squat01", 2, 0}, {"squat01", 1, 0}, {"stand01", 2, 0},
    {"stand01", 1, 0}, {"jump01", 1, -30}, {"jump01", 1, -30}, {"jump01", 2, -40}, {"jump01", 2, -40},
    {"jump01", 2, -45}, {"jump01", 2, -40}, {"jump01", 1, -30}, {"jump01", 1, -30}, {"stand01", 1, 0},
    {"stand01", 2, 0}, {"squat01", 2, 0},
}};
inline constexpr int kLayers = 6;
inline constexpr int kMinPass = 250, kMaxPass = 350;
inline constexpr double kPassFactor = 1.5;

class CelebratingFigure : public engine::Group {
 public:
  ~CelebratingFigure() override;
  void destroy();

  double passTime() const { return passTime_; }
  int startFrame() const { return startFrame_; }
  const engine::GroupPtr& inner() const { return inner_; }
  const std::vector<engine::display::SpritePtr>& layers() const { return layers_; }

 private:
  friend std::shared_ptr<CelebratingFigure> create(bool gameColours);
  void bounce();
  engine::GroupPtr inner_;
  std::vector<engine::display::SpritePtr> layers_;
  double passTime_ = 0;
  int startFrame_ = 1;
  engine::enterFrame::Id listener_ = 0;
};

using CelebratingFigurePtr = std::shared_ptr<CelebratingFigure>;

// Already playing from its random start frame and bouncing.
CelebratingFigurePtr create(bool gameColours);

}  // namespace endTumbit
