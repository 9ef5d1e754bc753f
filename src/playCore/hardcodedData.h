// hardcodedData: the three content texts built into the program (the build
// embeds assets/data/worldData.json, runData.json and levelData.json).
//
// destroy() is called once start-up loading is over. The texts stay
// readable after it, because the developer new-level path parses the level
// text again; they are constant data of the program, so keeping them costs
// nothing.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace hardcodedData {

std::string_view getWorldData();
std::string_view getRunData();
std::string_view getData();

void destroy();

// Tests: stand-in texts in place of the built-in ones; nullopt puts the
// built-in text back.
void setTexts(std::optional<std::string> world, std::optional<std::string> run, std::optional<std::string> level);

}  // namespace hardcodedData
