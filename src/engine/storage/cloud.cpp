/*
 * Holds the shared store behind cloudStore() and the fake's reads and writes, which availability
 * gates.
 */
#include "engine/storage/cloud.h"

namespace engine::storage {
namespace {
std::shared_ptr<CloudStore> g_store;
}  // namespace

std::optional<nlohmann::json> FakeCloudStore::get(const std::string& key) const {
  if (!available_) return std::nullopt;
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void FakeCloudStore::set(const std::string& key, const nlohmann::json& value) {
  if (!available_) return;
  values_[key] = value;
  // Setting a key twice leaves one value but two log entries.
  writes_.emplace_back(key, value);
}

CloudStore& cloudStore() {
  if (!g_store) g_store = std::make_shared<DesktopCloudStore>();
  return *g_store;
}

// Releases the old store, so a reference kept from cloudStore() may dangle.
void setCloudStore(std::shared_ptr<CloudStore> store) { g_store = std::move(store); }

}  // namespace engine::storage
