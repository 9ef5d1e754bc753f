/*
 * Holds one root group, created when first asked for and again after a reset.
 */
#include "engine/core/stage.h"

namespace engine {
namespace {
GroupPtr g_stage;
}

GroupPtr stage() {
  if (!g_stage) {
    g_stage = Group::create();
    g_stage->name = "stage";
  }
  return g_stage;
}

void resetStage() {
  if (g_stage) g_stage->removeAll();
  g_stage.reset();
}

}  // namespace engine
