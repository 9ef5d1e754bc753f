// Internal to engine/input: an ordered list of global listeners that may be
// added or removed while the list is being dispatched, each optionally tied to
// an owner node that it outlives harmlessly (the listener is dropped once the
// owner is gone).
#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/node.h"

namespace engine::input::detail {

// One id space for every kind of global listener, so removeListener() needs no kind.
ListenerId nextListenerId();
// Global listeners of every kind installed right now (input::listenerCount).
long& liveListeners();

template <class Event, class Result>
class ListenerList {
 public:
  using Fn = std::function<Result(Event&)>;
  ListenerList() = default;
  ListenerList(const ListenerList&) = delete;
  ListenerList& operator=(const ListenerList&) = delete;
  ~ListenerList() { liveListeners() -= long(entries_.size()); }

  ListenerId add(Fn fn, const NodePtr& owner) {
    ListenerId id = nextListenerId();
    entries_.push_back({id, std::move(fn), owner != nullptr, owner});
    ++liveListeners();
    return id;
  }
  bool remove(ListenerId id) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    --liveListeners();
    return true;
  }
  void clear() {
    liveListeners() -= long(entries_.size());
    entries_.clear();
  }
  size_t size() const { return entries_.size(); }

  // Calls the listeners in the order they were added. For bool listeners the
  // first one answering true consumes the event and the rest are skipped.
  // A listener added meanwhile waits for the next event; one removed meanwhile
  // is not called.
  bool dispatch(Event& e) {
    std::vector<ListenerId> ids;
    ids.reserve(entries_.size());
    for (auto& en : entries_) ids.push_back(en.id);
    for (ListenerId id : ids) {
      auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& x) { return x.id == id; });
      if (it == entries_.end()) continue;
      if (it->hasOwner && it->owner.expired()) {
        entries_.erase(it);
        --liveListeners();
        continue;
      }
      Fn fn = it->fn;  // local copy: the listener may remove itself
      if (!fn) continue;
      if constexpr (std::is_same_v<Result, bool>) {
        if (fn(e)) return true;
      } else {
        fn(e);
      }
    }
    return false;
  }

 private:
  struct Entry {
    ListenerId id;
    Fn fn;
    bool hasOwner;
    NodeWeak owner;
  };
  std::vector<Entry> entries_;
};

}  // namespace engine::input::detail
