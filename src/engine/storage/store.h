// A named key-value store kept in one file: the game's saved data.
//
// Who calls it: the saved-data unit of the game opens its stores at start-up
// (the game uses documents directory + "boxes/" + name + ".box") and about
// thirty units get, set and save through them.
//
//   Store scores = Store::open(*storage::pathFor("boxes/scores.box"),
//                              {.integrityKey = kIntegrityKey, .cloudBackup = true});
//   scores.set("world2run7", 4213);
//   scores.save();
//   for (auto& key : scores.verify()) ...   // entries that fail the check
//
// Keys are texts; a number used as a key names the entry of its decimal text
// (7 and "7" are one entry, and so are 7.0 and "7"). Values are numbers,
// booleans, texts and lists or tables of them. set() changes memory only;
// save() writes the whole store atomically (see files.h).
//
// Integrity: a store opened with a key keeps, per entry, an HMAC-SHA-512 of
// the entry's name and value under that key, in the same file. verify() lists
// the entries whose stored hash does not match their value or that have none.
// A failing entry keeps its stored hash across saves until the game sets it
// again, so a tampered value cannot be laundered by the next save. A store
// opened without a key is unchecked: verify() lists nothing.
//
// A damaged file (unreadable, not JSON, not a store, larger than
// kMaxStoreBytes, nested deeper than the JSON reader allows) is reported with
// one log line, renamed aside to path + ".damaged-<epoch seconds>" and the
// store opens empty. One malformed entry (not {"v": value}, a null or
// non-finite value, a hash that is not a text) costs only that entry: it is
// dropped with a log line naming its key, and a copy of the file as it was
// is kept aside once under the same kind of name. A missing file is simply a
// new, empty store.
//
// Read-only: when the damaged file (or the copy) cannot be kept aside, or
// the path is not a regular file (a pipe, a device), the store never saves
// over it for the rest of the session: save() refuses (logged once), so the
// only copy of the player's data is not lost. The game goes on in memory.
//
// File format, one line of JSON:
//   {"entries":{"<key>":{"h":"<128 hex digits>","v":<value>},...},
//    "format":"tumbit-store","version":1}
// The hash covers  decimal length of key + ":" + key + encodeJson(value).
#pragma once
#include <concepts>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine::storage {

struct StoreOptions {
  // HMAC-SHA-512 key; none means the store is unchecked.
  std::optional<std::string> integrityKey{};
  // Include the file in the device's cloud backup. Desktop has no such
  // backup: the flag is kept and has no effect.
  bool cloudBackup = false;
};

// A store key: a text, or a number named by its decimal text.
class StoreKey {
 public:
  StoreKey(std::string text) : text_(std::move(text)) {}
  StoreKey(std::string_view text) : text_(text) {}
  StoreKey(const char* text) : text_(text ? text : "") {}
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  StoreKey(T n) : text_(std::to_string(n)) {}
  StoreKey(double n);
  StoreKey(bool) = delete;
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

enum class OpenState {
  created,  // no file yet
  loaded,   // read from the file
  damaged,  // the file could not be used; kept aside, store empty
};

class Store {
 public:
  // A store with no file: usable in memory; save() fails with a log line.
  Store();
  Store(const Store&);
  Store(Store&&) noexcept;
  Store& operator=(const Store&);
  Store& operator=(Store&&) noexcept;
  ~Store();
  static Store open(std::string path, StoreOptions options = {});

  // nullopt when absent.
  std::optional<nlohmann::json> get(const StoreKey& key) const;
  // The stored value in place, or nullptr; valid until the next set().
  const nlohmann::json* find(const StoreKey& key) const;
  bool has(const StoreKey& key) const { return find(key) != nullptr; }
  // Typed reads: nullopt when absent or of another type.
  std::optional<double> getNumber(const StoreKey& key) const;
  std::optional<bool> getBool(const StoreKey& key) const;
  std::optional<std::string> getText(const StoreKey& key) const;

  // Setting nothing (nullopt or a JSON null) removes the key. A value that
  // holds a NaN or an infinity anywhere is refused (logged): JSON cannot
  // carry it.
  void set(const StoreKey& key, std::optional<nlohmann::json> value);
  void remove(const StoreKey& key);
  void clear();

  // Writes the whole store to its file; false (logged) when that failed, in
  // which case the file holds what the last successful save wrote.
  bool save();
  // Keys of the entries that fail the integrity check, sorted.
  std::vector<std::string> verify() const;

  const std::string& path() const { return path_; }
  bool isChecked() const { return options_.integrityKey.has_value(); }
  bool cloudBackup() const { return options_.cloudBackup; }
  size_t size() const { return entries_.size(); }
  std::vector<std::string> keys() const;
  OpenState openState() const { return openState_; }
  // Where a damaged file was kept aside ("" if it was not).
  const std::string& damagedCopy() const { return damagedCopy_; }
  // save() refuses for the rest of the session (see above).
  bool isReadOnly() const { return readOnly_; }

  // Larger store files are refused: real ones are a few kilobytes.
  static constexpr size_t kMaxStoreBytes = 8u << 20;

 private:
  // Defined with the store's code, so that the json header stays out of
  // every file that only names a store.
  struct Entry;
  class Hasher;
  void load();
  void loadFile();
  void keepAside(const std::string& why);
  std::string asideName() const;
  void goReadOnly(const std::string& why);

  std::string path_;
  StoreOptions options_;
  // The keyed HMAC context, made once per store: keying it is most of the
  // cost of hashing one small entry. Shared by copies of the store.
  std::shared_ptr<Hasher> hasher_;
  std::map<std::string, Entry> entries_;
  OpenState openState_ = OpenState::created;
  size_t lastSize_ = 0;  // of the last save's text: its buffer is reserved up front
  std::string damagedCopy_;
  bool readOnly_ = false, saidReadOnly_ = false;
};

// HMAC-SHA-512 of `data` under `key`, as 128 lowercase hex digits.
std::string hmacSha512Hex(std::string_view key, std::string_view data);

}  // namespace engine::storage
