/*
 * Holds a store's entries in memory and moves them to and from one JSON file. Opening runs the
 * load, which either fills the map or, for an unusable file, empties it and renames the file; if
 * the damaged file or its copy cannot be kept, a flag makes later saves refuse. Setting a value
 * drops the entry's hash and marks it as the game's own. The next save computes the missing hash,
 * and the check recomputes hashes only for entries not set since loading.
 */
#include "engine/storage/store.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/params.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "engine/storage/json.h"

namespace engine::storage {
namespace {

using nlohmann::json;

// Written by save() and compared by loadFile(). Changing either constant alone makes existing
// files count as damaged, so they are renamed and their stores open empty.
constexpr const char* kFormat = "tumbit-store";
constexpr int kVersion = 1;

// Walks lists and tables recursively. Binary and discarded values are refused because the encoder
// would write them as null. A null inside a list or table passes; only a null as the whole value
// is handled separately by the callers.
bool allFinite(const json& v) {
  switch (v.type()) {
    case json::value_t::number_float: return std::isfinite(v.get<double>());
    case json::value_t::array:
    case json::value_t::object:
      for (const auto& item : v)
        if (!allFinite(item)) return false;
      return true;
    case json::value_t::binary:
    case json::value_t::discarded: return false;
    default: return true;
  }
}

// High half of the byte first, in lowercase: 0x3A gives "3a". verify() compares these texts byte
// for byte, so the letter case matters.
std::string toHex(const unsigned char* bytes, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string hex(n * 2, '0');
  for (size_t i = 0; i < n; ++i) {
    hex[2 * i] = digits[bytes[i] >> 4];
    hex[2 * i + 1] = digits[bytes[i] & 0xF];
  }
  return hex;
}

}  // namespace

// HMAC-SHA-512 keyed once; every entry re-initialises the context with the
// key already set (EVP_MAC_init with a NULL key keeps it).
class Store::Hasher {
 public:
  // A failed setup does not throw: ok_ stays false, hex() returns an empty text, and save() then
  // writes the entry without "h".
  explicit Hasher(const std::string& key) {
    mac_ = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    ctx_ = mac_ ? EVP_MAC_CTX_new(mac_) : nullptr;
    char digest[] = "SHA512";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                           OSSL_PARAM_construct_end()};
    // An empty key is a valid HMAC key; give OpenSSL a non-null pointer for it.
    static const unsigned char none = 0;
    const auto* k = key.empty() ? &none : reinterpret_cast<const unsigned char*>(key.data());
    ok_ = ctx_ && EVP_MAC_init(ctx_, k, key.size(), params) == 1;
    if (!ok_) log::print("storage: the integrity check could not be set up; every entry will fail it");
  }
  // Both calls accept null, so a constructor that got only halfway is cleaned up here too.
  ~Hasher() {
    EVP_MAC_CTX_free(ctx_);
    EVP_MAC_free(mac_);
  }
  // A copy would free the same two OpenSSL objects twice; stores share one Hasher through a
  // shared_ptr instead.
  Hasher(const Hasher&) = delete;
  Hasher& operator=(const Hasher&) = delete;

  // Over  decimal length of key + ":" + key + encoded value.
  std::string hex(const std::string& key, std::string_view encodedValue) {
    if (!ok_) return {};
    // The length marks where the key ends. Key "a" with value 12 hashes "1:a12" and key "a1" with
    // value 2 hashes "2:a12"; without the prefix both would hash "a12".
    std::string prefix = std::to_string(key.size()) + ":";
    auto bytes = [](std::string_view v) { return reinterpret_cast<const unsigned char*>(v.data()); };
    unsigned char out[EVP_MAX_MD_SIZE];
    size_t len = 0;
    // The first call resets the context left finished by the previous entry. Calls must not
    // overlap, even from copies of one store, because they drive the same context.
    if (EVP_MAC_init(ctx_, nullptr, 0, nullptr) != 1 || EVP_MAC_update(ctx_, bytes(prefix), prefix.size()) != 1 ||
        EVP_MAC_update(ctx_, bytes(key), key.size()) != 1 ||
        EVP_MAC_update(ctx_, bytes(encodedValue), encodedValue.size()) != 1 ||
        EVP_MAC_final(ctx_, out, &len, sizeof out) != 1)
      return {};
    return toHex(out, len);
  }

 private:
  EVP_MAC* mac_ = nullptr;
  EVP_MAC_CTX* ctx_ = nullptr;
  bool ok_ = false;
};

// Going through formatNumber() makes 7.0 name the same entry as 7. Doubles that agree to 15 digits
// share an entry, so 0.1 + 0.2 finds "0.3", and NaN and the infinities all become the key "null".
StoreKey::StoreKey(double n) : text_(formatNumber(n)) {}

// One-shot form that keys a context on each call, unlike Hasher. Returns an empty text when
// OpenSSL reports failure.
std::string hmacSha512Hex(std::string_view key, std::string_view data) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (!HMAC(EVP_sha512(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac, &len))
    return {};
  return toHex(mac, len);
}

// An empty hash means that the file had none, or that set() replaced the value and no hash has
// been computed since.
struct Store::Entry {
  nlohmann::json value;
  std::string hash;        // as read from the file, or computed at save
  bool trusted = false;    // set by the game since it was loaded
};

// Defaulted here rather than in the header because Entry and Hasher are complete types only in
// this file. A copy has its own entries but the same path, so whichever store saves last decides
// what the file holds.
Store::Store() = default;
Store::Store(const Store&) = default;
Store::Store(Store&&) noexcept = default;
Store& Store::operator=(const Store&) = default;
Store& Store::operator=(Store&&) noexcept = default;
Store::~Store() = default;

void Store::remove(const StoreKey& key) { set(key, std::nullopt); }

Store Store::open(std::string path, StoreOptions options) {
  Store s;
  s.path_ = std::move(path);
  s.options_ = std::move(options);
  // An integrity key that is present but empty still counts as a key, so the store is checked.
  if (s.options_.integrityKey) s.hasher_ = std::make_shared<Hasher>(*s.options_.integrityKey);
  s.load();
  return s;
}

void Store::load() {
  entries_.clear();
  damagedCopy_.clear();
  if (!exists(path_)) {
    openState_ = OpenState::created;
    return;
  }
  if (!isRegularFile(path_)) {
    // A pipe or a device would block or flood the read, and a save would
    // replace whatever it is: neither is ours to touch.
    entries_.clear();
    openState_ = OpenState::damaged;
    readOnly_ = true;
    log::printf("storage: %s is not a regular file; the store starts empty and is never saved over it",
                path_.c_str());
    return;
  }
  // Whatever the file holds, its failure stays inside this store: the game
  // goes on, and the stores opened after it still load.
  try {
    // keepAside() clears entries_ again, so an exception late in loadFile() leaves no loaded
    // entries behind.
    loadFile();
  } catch (const std::exception& e) {
    keepAside(std::string("could not be loaded (") + e.what() + ")");
  }
}

// Checks from the outside in: bytes, JSON, format, version, entry table. A failure at this level
// gives up the whole file, and entries_ is assigned only after the loop has finished.
void Store::loadFile() {
  std::string error;
  auto text = readFile(path_, &error, kMaxStoreBytes);
  if (!text) return keepAside("cannot be read: " + error);
  auto doc = decodeJson(*text, &error);
  if (!doc) return keepAside("is not JSON: " + error);
  auto format = doc->is_object() ? doc->find("format") : doc->end();
  if (!doc->is_object() || format == doc->end() || !format->is_string() || *format != kFormat)
    return keepAside("is not a store file");
  auto version = doc->find("version");
  // A version written as 1.0 is parsed as a float and is refused as unknown.
  if (version == doc->end() || !version->is_number_integer() || version->get<long long>() != kVersion)
    return keepAside("has an unknown format version");
  auto list = doc->find("entries");
  if (list == doc->end() || !list->is_object()) return keepAside("has no entries");

  std::map<std::string, Entry> loaded;
  std::vector<std::string> dropped;
  for (auto it = list->begin(); it != list->end(); ++it) {
    json& e = it.value();
    auto v = e.is_object() ? e.find("v") : e.end();
    auto h = e.is_object() ? e.find("h") : e.end();
    // One bad entry costs that entry only; the rest of the player's data stays.
    if (!e.is_object() || v == e.end() || v->is_null() || !allFinite(*v) || (h != e.end() && !h->is_string())) {
      dropped.push_back(it.key());
      continue;
    }
    Entry entry;
    // The value can be moved out of the document because the copy kept for dropped entries is
    // written from the raw text.
    entry.value = std::move(*v);
    // A missing "h" is not malformed. The hash stays empty, and in a checked store verify() lists
    // the entry.
    if (h != e.end()) entry.hash = h->get<std::string>();
    loaded.emplace(it.key(), std::move(entry));
  }
  entries_ = std::move(loaded);
  openState_ = OpenState::loaded;
  if (dropped.empty()) return;
  for (const auto& key : dropped)
    log::printf("storage: dropped the malformed entry \"%s\" of %s", key.c_str(), path_.c_str());
  // The file as it was on disk is kept once, before any save replaces it.
  std::string aside = asideName();
  if (writeFile(aside, *text, &error)) {
    damagedCopy_ = aside;
    log::printf("storage: the store file %s as it was is kept as %s", path_.c_str(), aside.c_str());
  } else {
    // The good entries stay loaded and usable; only saving is given up, since it would overwrite
    // the dropped ones.
    goReadOnly("its copy could not be kept (" + error + ")");
  }
}

// Two files put aside within the same second get different names: ".damaged-1000", then
// ".damaged-1000-2" and so on, up to "-999".
std::string Store::asideName() const {
  std::string base = path_ + ".damaged-" + std::to_string(clock::epochSeconds());
  std::string aside = base;
  for (int n = 2; exists(aside) && n < 1000; ++n) aside = base + "-" + std::to_string(n);
  return aside;
}

void Store::goReadOnly(const std::string& why) {
  readOnly_ = true;
  log::printf("storage: %s: %s; it is not saved until the game starts again, so the only copy stays",
              path_.c_str(), why.c_str());
}

void Store::keepAside(const std::string& why) {
  entries_.clear();
  openState_ = OpenState::damaged;
  std::string aside = asideName();
  std::string error;
  // Renaming, unlike copying, also frees the path, so the next save() starts a new file there.
  if (renameFile(path_, aside, &error)) {
    damagedCopy_ = aside;
    log::printf("storage: the store file %s %s; kept aside as %s, the store starts empty", path_.c_str(),
                why.c_str(), aside.c_str());
  } else {
    log::printf("storage: the store file %s %s, and could not be kept aside (%s); the store starts empty",
                path_.c_str(), why.c_str(), error.c_str());
    goReadOnly("the damaged file could not be kept aside");
  }
}

// The pointer leads into the map's own node, so removing the entry, clearing or assigning the
// store ends its life too.
const json* Store::find(const StoreKey& key) const {
  auto it = entries_.find(key.text());
  return it == entries_.end() ? nullptr : &it->second.value;
}

std::optional<json> Store::get(const StoreKey& key) const {
  if (const json* v = find(key)) return *v;
  return std::nullopt;
}

// Nothing is converted from text: a stored "5" gives nullopt. Integers do become doubles, so those
// beyond 2^53 may be rounded.
std::optional<double> Store::getNumber(const StoreKey& key) const {
  const json* v = find(key);
  if (!v || !v->is_number()) return std::nullopt;
  return v->get<double>();
}

std::optional<bool> Store::getBool(const StoreKey& key) const {
  const json* v = find(key);
  if (!v || !v->is_boolean()) return std::nullopt;
  return v->get<bool>();
}

std::optional<std::string> Store::getText(const StoreKey& key) const {
  const json* v = find(key);
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

void Store::set(const StoreKey& key, std::optional<json> value) {
  if (!value || value->is_null()) {
    entries_.erase(key.text());
    return;
  }
  // Tested before the map is touched, so a refused value leaves the old entry and its hash as they
  // were.
  if (!allFinite(*value)) {
    log::printf("storage: refused a value for \"%s\" in %s: it holds a number JSON cannot carry",
                key.text().c_str(), path_.c_str());
    return;
  }
  Entry& e = entries_[key.text()];
  e.value = std::move(*value);
  // The old hash belongs to the old value. Emptying it makes the next save() compute a new one if
  // the store has a key.
  e.hash.clear();
  e.trusted = true;
}

void Store::clear() { entries_.clear(); }

bool Store::save() {
  if (path_.empty()) {
    log::print("storage: a store with no file cannot be saved");
    return false;
  }
  if (readOnly_) {
    if (!saidReadOnly_) log::printf("storage: %s is read-only for this session; not saved", path_.c_str());
    saidReadOnly_ = true;
    return false;
  }
  // Streamed rather than built as one JSON document and encoded: the same
  // text (members in name order), without copying every value first.
  std::string out;
  // The size of the previous save plus some room for growth spares most reallocations; loading
  // does not set it, so a first save reserves just 256 bytes.
  out.reserve(lastSize_ + 256);
  out += "{\"entries\":{";
  std::string value;
  bool first = true;
  for (auto& [key, e] : entries_) {
    value.clear();
    // The same text is hashed and written. verify() encodes the value again after loading, so the
    // encoder must give identical text after a round trip.
    appendJson(value, e.value);
    // Only what the game itself set gets a fresh hash; a loaded entry keeps
    // the hash it came with, failing or not.
    if (hasher_ && e.trusted && e.hash.empty()) e.hash = hasher_->hex(key, value);
    if (!first) out += ',';
    first = false;
    appendJsonString(out, key);
    out += ":{";
    // Without a hash the member is left out, giving {"v":4213}. When present, "h" goes before "v"
    // to keep the name order.
    if (!e.hash.empty()) {
      out += "\"h\":";
      appendJsonString(out, e.hash);
      out += ',';
    }
    out += "\"v\":";
    out += value;
    out += '}';
  }
  out += "},\"format\":";
  appendJsonString(out, kFormat);
  out += ",\"version\":" + std::to_string(kVersion) + "}";
  lastSize_ = out.size();
  std::string error;
  // Hashes computed above stay in the entries even if writing fails, so a retry reuses them.
  if (!writeFile(path_, out, &error)) {
    log::printf("storage: could not save %s: %s", path_.c_str(), error.c_str());
    return false;
  }
  return true;
}

std::vector<std::string> Store::verify() const {
  std::vector<std::string> failing;
  if (!hasher_) return failing;
  std::string value;
  for (const auto& [key, e] : entries_) {
    // The game set this value itself, and its hash may still be empty until the next save.
    if (e.trusted) continue;
    if (e.hash.empty()) {
      failing.push_back(key);
      continue;
    }
    value.clear();
    appendJson(value, e.value);
    // If hashing fails this is empty and the size test below lists the entry. Equal sizes are also
    // what allows CRYPTO_memcmp to read both buffers over the same length.
    std::string expected = hasher_->hex(key, value);
    if (expected.size() != e.hash.size() || CRYPTO_memcmp(expected.data(), e.hash.data(), expected.size()) != 0)
      failing.push_back(key);
  }
  return failing;
}

// Keys come in the map's text order, so "10" is listed before "9".
std::vector<std::string> Store::keys() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& [key, e] : entries_) out.push_back(key);
  return out;
}

}  // namespace engine::storage
