// The per-user cloud key-value store: a few values the player's other
// devices share (play time, unlocked tracks, best-time copies). Only one
// mobile platform has one; the game asks isAvailable() and skips every cloud
// merge when it answers false.
//
// Desktop has no cloud store: DesktopCloudStore is absent (isAvailable false,
// get answers nothing, set and synchronize do nothing). FakeCloudStore is an
// in-memory stand-in for tests of the merges, and records what was written.
//
// cloudStore() is the one the game uses; tests install a fake with
// setCloudStore() and put back the desktop one with setCloudStore(nullptr).
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::storage {

class CloudStore {
 public:
  virtual ~CloudStore() = default;
  virtual bool isAvailable() const = 0;
  virtual std::optional<nlohmann::json> get(const std::string& key) const = 0;
  virtual void set(const std::string& key, const nlohmann::json& value) = 0;
  // Pushes local writes and pulls the other devices' values.
  virtual void synchronize() = 0;
};

class DesktopCloudStore final : public CloudStore {
 public:
  bool isAvailable() const override { return false; }
  std::optional<nlohmann::json> get(const std::string&) const override { return std::nullopt; }
  void set(const std::string&, const nlohmann::json&) override {}
  void synchronize() override {}
};

class FakeCloudStore final : public CloudStore {
 public:
  explicit FakeCloudStore(bool available = true) : available_(available) {}
  bool isAvailable() const override { return available_; }
  // An unavailable fake behaves as the desktop one: nothing in, nothing out.
  std::optional<nlohmann::json> get(const std::string& key) const override;
  void set(const std::string& key, const nlohmann::json& value) override;
  void synchronize() override { ++syncCount_; }

  void setAvailable(bool on) { available_ = on; }
  // The values as another device left them (bypasses the write log).
  void preset(const std::string& key, nlohmann::json value) { values_[key] = std::move(value); }
  const std::map<std::string, nlohmann::json>& values() const { return values_; }
  // Every set() while available, in order.
  const std::vector<std::pair<std::string, nlohmann::json>>& writes() const { return writes_; }
  int syncCount() const { return syncCount_; }

 private:
  bool available_;
  std::map<std::string, nlohmann::json> values_;
  std::vector<std::pair<std::string, nlohmann::json>> writes_;
  int syncCount_ = 0;
};

CloudStore& cloudStore();
// nullptr puts back the desktop store.
void setCloudStore(std::shared_ptr<CloudStore> store);

}  // namespace engine::storage
