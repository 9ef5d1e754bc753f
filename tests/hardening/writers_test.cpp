// Every file the game writes goes through the engine's one atomic writer
// (engine/storage/files.h writeFile: temporary file, fsync, rename, fsync of
// the folder), so a crash never leaves a torn file. This reads the game's
// sources for any other way of writing a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// The ways C++ and the libraries we use can open a file for writing.
const std::regex kWriter(
    R"((std::ofstream|std::fstream|\bofstream\b|\bfopen\s*\(|\bfreopen\s*\(|O_CREAT|O_WRONLY|O_RDWR|O_APPEND|)"
    R"(IMG_Save(PNG|JPG)\s*\(|SDL_RWFromFile\s*\([^;]*"[wa]|copy_file|filesystem::copy\s*\(|avio_open|)"
    R"(std::ios::(out|app|trunc)))");

// Files allowed to write some other way, and why.
const std::map<std::string, std::string> kAllowed = {
    {"engine/storage/files.cpp",
     "the atomic writer itself; also the temporary file a download streams into (net/http.cpp renames it into "
     "place after an fsync: the same protocol, for files too large to hold in memory) and the append of the "
     "desktop analytics log (a crash can cut its last line, never an earlier one)"},
    {"engine/platform/clip_writer.cpp", "encodes video clips for the tests and tools, never the player's data"},
};

TEST(Writers, EveryFileIsWrittenAtomically) {
  const fs::path src = fs::path(TUMBIT_SOURCE_DIR) / "src";
  std::set<std::string> offenders;
  int scanned = 0;
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    const auto ext = e.path().extension();
    if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    const std::string rel = fs::relative(e.path(), src).generic_string();
    ++scanned;
    if (kAllowed.count(rel)) continue;
    std::ifstream in(e.path());
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      // The expression only where a word of it is (it is slow on every line).
      static const char* const kWords[] = {"fstream", "fopen", "O_", "IMG_Save", "SDL_RWFromFile", "copy",
                                           "avio_open", "ios::"};
      if (std::none_of(std::begin(kWords), std::end(kWords),
                       [&](const char* w) { return line.find(w) != std::string::npos; }))
        continue;
      const auto comment = line.find("//");
      const std::string code = comment == std::string::npos ? line : line.substr(0, comment);
      if (std::regex_search(code, kWriter)) offenders.insert(rel + ":" + std::to_string(n) + ": " + line);
    }
  }
  EXPECT_GT(scanned, 100) << "the sources were not found under " << src;
  for (const auto& o : offenders) ADD_FAILURE() << "writes a file without storage::writeFile: " << o;
}

}  // namespace
