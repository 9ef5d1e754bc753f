/*
 * Answers each request with no overlay and never calls the callback.
 */
#include "frontEnd/laterUnits.h"

namespace settings {
std::shared_ptr<Overlay> open(std::function<void()>) { return nullptr; }
}  // namespace settings
