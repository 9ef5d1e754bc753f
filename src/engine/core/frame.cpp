#include "engine/core/frame.h"

#include <algorithm>
#include <vector>

namespace engine::frame {
namespace {
struct Entry {
  HookId id;
  Phase phase;
  Hook fn;
};
// Never destroyed: objects of program lifetime (the game's hook table and
// what it holds) may remove their hooks while static objects are torn down
// at exit, after a plain static vector would already be gone.
std::vector<Entry>& g_hooks = *new std::vector<Entry>;
HookId g_next = 1;
}  // namespace

HookId add(Phase phase, Hook fn) {
  HookId id = g_next++;
  g_hooks.push_back({id, phase, std::move(fn)});
  return id;
}

void remove(HookId id) {
  g_hooks.erase(std::remove_if(g_hooks.begin(), g_hooks.end(), [id](const Entry& e) { return e.id == id; }),
                g_hooks.end());
}

int count(Phase phase) {
  return static_cast<int>(std::count_if(g_hooks.begin(), g_hooks.end(), [phase](const Entry& e) { return e.phase == phase; }));
}

void run(Phase phase, const FrameInfo& info) {
  // Snapshot of ids: hooks added during dispatch wait for the next frame,
  // hooks removed during dispatch are skipped.
  std::vector<HookId> ids;
  for (auto& e : g_hooks)
    if (e.phase == phase) ids.push_back(e.id);
  for (HookId id : ids) {
    auto it = std::find_if(g_hooks.begin(), g_hooks.end(), [id](const Entry& e) { return e.id == id; });
    if (it == g_hooks.end()) continue;
    Hook fn = it->fn;  // local copy: the hook may remove itself
    fn(info);
  }
}

void clearAll() { g_hooks.clear(); }

}  // namespace engine::frame
