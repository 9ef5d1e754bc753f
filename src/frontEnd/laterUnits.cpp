#include "frontEnd/laterUnits.h"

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
