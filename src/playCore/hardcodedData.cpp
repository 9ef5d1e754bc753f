/*
 * Hands out each content text as a view, chosen afresh on every call: the override held here if
 * one is set, otherwise the embedded bytes with their stored length. The text is not copied, so a
 * view of an override holds good only until setTexts next replaces that string.
 */
#include "playCore/hardcodedData.h"

#include <cstddef>

namespace hardcodedData {
namespace embedded {
extern const char worldData[];
extern const std::size_t worldDataSize;
extern const char runData[];
extern const std::size_t runDataSize;
extern const char levelData[];
extern const std::size_t levelDataSize;
}  // namespace embedded

namespace {
// The getters test for presence, not content, so an override set to an empty text still wins.
std::optional<std::string> g_world, g_run, g_level;
}

std::string_view getWorldData() {
  return g_world ? std::string_view(*g_world) : std::string_view(embedded::worldData, embedded::worldDataSize);
}
std::string_view getRunData() {
  return g_run ? std::string_view(*g_run) : std::string_view(embedded::runData, embedded::runDataSize);
}
std::string_view getData() {
  return g_level ? std::string_view(*g_level) : std::string_view(embedded::levelData, embedded::levelDataSize);
}

void destroy() {}

void setTexts(std::optional<std::string> world, std::optional<std::string> run, std::optional<std::string> level) {
  g_world = std::move(world);
  g_run = std::move(run);
  g_level = std::move(level);
}

}  // namespace hardcodedData
