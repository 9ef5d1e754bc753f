// Recording fakes of the platform services for tests: each keeps every call
// in order and answers as its public fields say. Answers arrive on the next
// frame through platform::post(), as a real service's would.
//
//   auto net = std::make_shared<platform::RecordingGameNetwork>();
//   platform::setGameNetwork(net);
//   ... run the game ...
//   EXPECT_EQ(net->count("submitScore"), 1);
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/services.h"

namespace engine::platform {

struct ServiceCall {
  std::string kind;  // the method's name: "submitScore", "unlockAchievement", ...
  std::string key;   // board, achievement, provider or cloud key
  double value = 0;  // score or percent
  bool flag = false; // showBanner, testMode
  std::string text;  // cloud value, app id
  ScoreQuery query;  // loadScores only
};

class CallLog {
 public:
  std::vector<ServiceCall> calls;
  int count(std::string_view kind) const;
  // The last call of the kind, nullptr if none.
  const ServiceCall* last(std::string_view kind) const;
  void clear() { calls.clear(); }

 protected:
  ServiceCall& record(std::string kind, std::string key = {}, double value = 0, bool flag = false);
};

class RecordingGameNetwork : public GameNetwork, public CallLog {
 public:
  bool available = true;
  bool signInSucceeds = true;
  bool signedIn = false;
  // false: no callback is ever answered (a network that never replies).
  bool answers = true;
  bool requestsSucceed = true;
  Player player{"player-1", "Player One"};
  ScoresAnswer scoresAnswer{true, std::nullopt, {}};

  bool isAvailable() const override { return available; }
  bool isSignedIn() const override { return signedIn; }
  bool signIn(std::function<void(bool)> done) override;
  bool getLocalPlayer(std::function<void(std::optional<Player>)> done) override;
  bool submitScore(const std::string& board, double value, std::function<void(bool)> done) override;
  bool loadScores(const ScoreQuery& query, std::function<void(const ScoresAnswer&)> done) override;
  bool unlockAchievement(const std::string& id, double percent, bool showBanner,
                         std::function<void(bool)> done) override;
  bool showLeaderboard(const std::string& board, TimeScope scope) override;
  bool showAchievements() override;
};

class RecordingAnalytics : public Analytics {
 public:
  bool available = true;
  bool live = false;
  std::string propertyId;
  int initCalls = 0;
  std::vector<AnalyticsEvent> events;

  bool isAvailable() const override { return available; }
  void init(bool isLive, const std::string& id) override;
  void logEvent(const AnalyticsEvent& event) override { events.push_back(event); }
};

class RecordingAdverts : public Adverts, public CallLog {
 public:
  bool available = true;
  // What load() and show() lead to: loaded / shown then ended, or failed.
  bool loadSucceeds = true;
  bool showSucceeds = true;

  bool isAvailable() const override { return available; }
  bool init(const std::string& provider, const std::string& appId,
            std::function<void(const AdEvent&)> listener) override;
  bool load(AdKind kind, bool testMode) override;
  bool isLoaded(AdKind kind) const override;
  bool show(AdKind kind, bool testMode) override;
  // Sends an event to the listener on the next frame (scripted provider).
  void emit(const AdEvent& e);

 private:
  std::function<void(const AdEvent&)> listener_;
  std::string provider_;
  bool loaded_[2] = {false, false};
};


}  // namespace engine::platform
