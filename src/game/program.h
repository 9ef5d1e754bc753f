// The tumbit program as a unit: the build configuration is read, the App is
// made with its frame rate, the folders above the foundation are linked into
// the start-up sequence, the first scenes are defined, and startup::run()
// brings the game up and enters "getWorldData". main.cpp is this plus the
// command line; the boot test drives the same object on the virtual clock.
//
//   game::Program p(options);
//   if (!p.start()) return 1;
//   p.run();
//
// With --engine-test the engine's own test scene is shown instead and the
// game's start-up does not run.
#pragma once
#include <memory>

#include "engine/app/app.h"
#include "foundation/startup.h"
#include "game/options.h"

namespace game {

// What "getWorldData" is until the play core's loading scenes are built in:
// a screen that says the start-up reached its end.
inline constexpr const char* kFirstScene = "getWorldData";

class Program {
 public:
  explicit Program(LaunchOptions options);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Opens the back-end and runs the start-up (or shows the engine test
  // scene). False when a window or offscreen display was asked for and none
  // could be opened.
  bool start();
  // Runs the frames the options ask for (an offscreen run with none asked
  // for stops after 60); returns how many ran.
  long run();

  engine::App& app() { return *app_; }
  const startup::BuildConfig& config() const { return config_; }
  const LaunchOptions& options() const { return options_; }

 private:
  LaunchOptions options_;
  startup::BuildConfig config_;
  std::unique_ptr<engine::App> app_;
};

// True when the play core is linked in (its loading scenes define
// "getWorldData"); false while the placeholder stands in for it.
bool hasPlayCore();

}  // namespace game
