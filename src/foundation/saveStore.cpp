#include "foundation/saveStore.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/storage/files.h"

SaveStore SaveStore::open(std::string name, const engine::storage::StoreOptions& options) {
  SaveStore s;
  s.name_ = std::move(name);
  auto path = engine::storage::pathFor(fileName(s.name_));
  if (!path) {
    // Only a store name that could leave the documents folder ends here
    // (pathFor logged why); the game still gets a store, in memory.
    engine::log::printf("playerData: store %s kept in memory only", s.name_.c_str());
    return s;
  }
  s.store_ = engine::storage::Store::open(*path, options);
  return s;
}

std::string SaveStore::fileName(const std::string& name) { return "boxes/" + name + ".box"; }

void SaveStore::set(const Key& key, std::optional<nlohmann::json> value) {
  bool removing = !value || value->is_null();
  if (removing || !untrusted_.count(key.text())) {
    store_.set(key, std::move(value));
    untrusted_.erase(key.text());
    return;
  }
  // The engine refuses a value it cannot write (a NaN inside); the failing
  // entry then stays as it was, and so does our distrust of it.
  nlohmann::json wanted = *value;
  store_.set(key, std::move(value));
  if (const auto* now = store_.find(key); now && *now == wanted) untrusted_.erase(key.text());
}

void SaveStore::clear() {
  store_.clear();
  untrusted_.clear();
}

std::optional<nlohmann::json> SaveStore::get(const Key& key) const { return store_.get(key); }

void SaveStore::remove(const Key& key) { set(key, std::nullopt); }

std::vector<std::string> SaveStore::verify() {
  auto failing = store_.verify();
  untrusted_ = {failing.begin(), failing.end()};
  return failing;
}
