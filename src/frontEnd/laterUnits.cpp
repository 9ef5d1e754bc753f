#include "frontEnd/laterUnits.h"

namespace settings {
std::shared_ptr<Overlay> open(std::function<void()>) { return nullptr; }
}  // namespace settings

namespace stats {
std::shared_ptr<Overlay> open(std::function<void()>) { return nullptr; }
}  // namespace stats

namespace videoIndex {
namespace {
int resets = 0;
}
bool canWatchVideo(int) { return false; }
void resetWatched() { ++resets; }
int resetCount() { return resets; }
}  // namespace videoIndex

namespace playCredits {
engine::GroupPtr create() { return nullptr; }
}  // namespace playCredits

namespace getCredits {
void show() {}
}  // namespace getCredits
