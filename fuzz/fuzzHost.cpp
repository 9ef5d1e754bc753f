/*
 * Keeps one headless game program alive for the whole process and feeds input after input to its
 * units. boot() creates it on the first call, freshState() then resets the game tables between
 * inputs, and buildAndRun() plays a level that must already be loaded. The program and its scratch
 * folder outlive each input, so whatever freshState() leaves alone carries over. reply() and
 * split() copy nothing: their views point into the input's bytes, which must outlive them.
 */
#include "fuzzHost.h"

#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/core/stage.h"
#include "engine/physics/physics.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "game/options.h"
#include "game/program.h"
#include "playCore/collision.h"
#include "playServices/gameLogic.h"
#include "playCore/generateLevel.h"
#include "playCore/levelData.h"

namespace fuzzHost {
namespace {

std::string g_documents;
game::Program* g_program = nullptr;  // lives until the process ends

std::string scratchFolder() {
  // A memory file system when there is one: the stores fsync every save.
  std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
  std::string pattern = base + "/tumbit-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

}  // namespace

engine::App& boot() {
  if (g_program) return g_program->app();
  engine::log::setEcho(std::getenv("TUMBIT_FUZZ_ECHO") != nullptr);
  g_documents = scratchFolder();
  // Registered after g_documents was constructed, so it runs before that string is destroyed. The
  // error code keeps a failed removal from throwing during exit.
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(g_documents, ec);
  });
  auto parsed = game::parseOptions({"--headless", "--documents", g_documents});
  if (!parsed.error.empty()) std::abort();
  g_program = new game::Program(parsed.options);
  if (!g_program->start()) std::abort();
  // Start-up entered the first loading scene; nothing of the scene flow runs
  // here, the targets drive the units themselves.
  engine::scenes::reset();
  colorSchemes::setScheme("redBlack01", true);  // the first run's colours
  engine::timers::cancelAll();
  engine::tweens::cancelAll();
  engine::log::clear();
  return g_program->app();
}

const std::string& documents() { return g_documents; }

void freshState() {
  gameVars = GameVars{};
  gameVars.init();
  gameLogic = GameLogic{};
  engine::log::clear();
}

Reply reply(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t eol = input.find('\n');
  return {input.substr(0, eol), eol == std::string_view::npos ? std::string_view{} : input.substr(eol + 1)};
}

// The number must fill the whole line: "404" gives 404, while "404 ", an empty line or a value too
// big for int gives `otherwise`. A minus sign is accepted.
int Reply::status(int otherwise) const {
  int value = 0;
  const auto [end, ec] = std::from_chars(head.data(), head.data() + head.size(), value);
  return ec == std::errc{} && end == head.data() + head.size() ? value : otherwise;
}

// With count 3, "a\n====\nb" gives "a\n", "b" and "": a part keeps the line break before its
// separator.
std::vector<std::string_view> split(std::string_view text, size_t count) {
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < count) {
    size_t at = std::string_view::npos;
    // A hit inside a longer line, such as "=====", is passed over by moving one character on.
    for (size_t from = 0; (from = text.find("====", from)) != std::string_view::npos; ++from) {
      const bool lineStart = from == 0 || text[from - 1] == '\n';
      const bool lineEnd = from + 4 == text.size() || text[from + 4] == '\n';
      if (lineStart && lineEnd) {
        at = from;
        break;
      }
    }
    if (at == std::string_view::npos) break;
    parts.push_back(text.substr(0, at));
    // Skips the four signs and their line break; the min covers a separator that ends the text
    // with no break after it.
    text.remove_prefix(std::min(text.size(), at + 5));
  }
  parts.push_back(text);
  parts.resize(count);
  return parts;
}

int firstNonEmptyLevel() {
  for (const auto& [id, entry] : levelData::data)
    if (!entry.current().empty()) return id;
  return 0;
}

void buildAndRun(int levelId, int frames) {
  engine::App& app = boot();
  auto& layers = groups::init();
  engine::stage()->insert(layers.globalGroup);
  gameLogic.init();
  engine::physics::start();
  engine::physics::setGravity(0, 0);
  auto level = generateLevel::generate(levelId);
  level->setGroup(layers.background);
  auto dispatcher = collision::create();
  dispatcher->start();
  app.step(frames);
  // Torn down while physics still runs and before the tables holding the level's objects and
  // players are cleared.
  dispatcher->destroy();
  level->destroy();
  groups::destroy();
  engine::physics::stop();
  engine::timers::cancelAll();
  engine::tweens::cancelAll();
  gameVars.levelObjects.clear();
  gameVars.players.clear();
}

}  // namespace fuzzHost
