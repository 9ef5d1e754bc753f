// saveStore: one named store of the player's saved data, as the game's units
// use it (get, set, save), on top of the engine's key-value store file.
//
// Who makes them: playerData opens its ten stores at start-up; every other
// unit reaches them through playerData's fields.
//
// Trust. A store opened with an integrity key is verified once, when
// playerData opens it. Entries that fail the check are kept (the player's data
// is never thrown away because a hash does not match) but remembered as
// untrusted: isTrusted() answers false for them until the game sets the key
// again. Code that would pass a saved value on as a fact (a leaderboard
// resubmission, "already unlocked") asks isTrusted() first. The file keeps a
// failing entry's old hash across saves, so a tampered value cannot be
// laundered by the game's next save.
#pragma once
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/storage/store.h"

class SaveStore {
 public:
  using Key = engine::storage::StoreKey;

  // Nameless and in memory: what a field of playerData is before init.
  SaveStore() = default;
  // Opens documents directory + fileName(name). A damaged file is kept aside
  // by the engine (one log line) and the store starts empty.
  static SaveStore open(std::string name, const engine::storage::StoreOptions& options);
  // "boxes/" + name + ".box": where a store lives inside the documents
  // directory (the statistics screen's erase deletes this path).
  static std::string fileName(const std::string& name);

  const std::string& name() const { return name_; }
  const std::string& path() const { return store_.path(); }

  // nullopt when absent.
  std::optional<nlohmann::json> get(const Key& key) const;
  const nlohmann::json* find(const Key& key) const { return store_.find(key); }
  bool has(const Key& key) const { return store_.has(key); }
  // Typed reads: nullopt when absent or of another type.
  std::optional<double> getNumber(const Key& key) const { return store_.getNumber(key); }
  std::optional<bool> getBool(const Key& key) const { return store_.getBool(key); }
  std::optional<std::string> getText(const Key& key) const { return store_.getText(key); }
  // The number under key, or fallback when absent or not a number.
  double number(const Key& key, double fallback = 0) const { return getNumber(key).value_or(fallback); }

  // In memory only; nothing (nullopt or null) removes the key. Setting a key
  // makes it trusted again: the value is now the game's own.
  void set(const Key& key, std::optional<nlohmann::json> value);
  void remove(const Key& key);
  // Every entry gone, in memory (save() writes the empty store).
  void clear();
  // Writes the whole store atomically; false (logged by the engine) on failure.
  bool save() { return store_.save(); }

  // Runs the integrity check and remembers the failing keys (sorted). An
  // unchecked store has none.
  std::vector<std::string> verify();
  bool isChecked() const { return store_.isChecked(); }
  // False for an entry that failed verify() and was not set since.
  bool isTrusted(const Key& key) const { return untrusted_.count(key.text()) == 0; }
  const std::set<std::string>& untrustedKeys() const { return untrusted_; }

  engine::storage::OpenState openState() const { return store_.openState(); }
  const std::string& damagedCopy() const { return store_.damagedCopy(); }
  size_t size() const { return store_.size(); }
  std::vector<std::string> keys() const { return store_.keys(); }

 private:
  std::string name_;
  engine::storage::Store store_;
  std::set<std::string> untrusted_;
};
