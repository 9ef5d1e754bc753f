// The platform's services as plain interfaces, with one active
// implementation of each at a time. Game code asks the registry
// (platform::gameNetwork()->submitScore(...)); tests put a fake in
// (engine/platform/fakes.h).
//
// The desktop implementations, active until something else is set:
//   game network, adverts: absent. isAvailable() is false, every
//     request is a no-op that returns false and answers failure through its
//     callback on the next frame (a caller never waits forever).
//   analytics: available; every event becomes one line of a local log file,
//     <documents>/analytics.log.
//
// Callbacks are delivered through platform::post(), on a later frame than the
// request, never inside it. Pass a callback that captures weak pointers when
// its object may be gone by then.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::platform {

// ---- game network -------------------------------------------------------

enum class PlayerScope { friendsOnly, global };
enum class TimeScope { today, week, allTime };

struct Player {
  std::string id;
  std::string alias;
};

struct ScoreEntry {
  int rank = 0;          // 1 is the best
  double value = 0;
  std::string playerId;
};

struct ScoreQuery {
  std::string board;
  PlayerScope playerScope = PlayerScope::global;
  TimeScope timeScope = TimeScope::allTime;
  int rangeFirst = 1, rangeCount = 5;  // ranks asked for (1-based)
  bool centredOnPlayer = true;
};

struct ScoresAnswer {
  bool ok = false;
  std::optional<ScoreEntry> localPlayerScore;
  std::vector<ScoreEntry> scores;
};

class GameNetwork {
 public:
  virtual ~GameNetwork() = default;
  virtual bool isAvailable() const = 0;
  virtual bool isSignedIn() const = 0;
  // done(true) once the player is signed in.
  virtual bool signIn(std::function<void(bool ok)> done) = 0;
  virtual bool getLocalPlayer(std::function<void(std::optional<Player>)> done) = 0;
  virtual bool submitScore(const std::string& board, double value, std::function<void(bool ok)> done) = 0;
  virtual bool loadScores(const ScoreQuery& query, std::function<void(const ScoresAnswer&)> done) = 0;
  // percent 0..100; showBanner asks for the platform's completion banner.
  virtual bool unlockAchievement(const std::string& id, double percent, bool showBanner,
                                 std::function<void(bool ok)> done) = 0;
  virtual bool showLeaderboard(const std::string& board, TimeScope scope) = 0;
  virtual bool showAchievements() = 0;
};

// ---- analytics ----------------------------------------------------------

struct AnalyticsEvent {
  std::string category;
  std::string action;
  std::string label;
  std::optional<double> value;
};

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual bool isAvailable() const = 0;
  // live false is the service's test mode.
  virtual void init(bool live, const std::string& propertyId) = 0;
  virtual void logEvent(const AnalyticsEvent& event) = 0;
};

// ---- adverts ------------------------------------------------------------

enum class AdKind { rewarded, interstitial };

enum class AdEventType {
  initialised,  // the provider is ready
  loaded,       // an advert of the kind can be shown
  failed,       // loading or showing failed (isError)
  shown,        // on screen
  ended,        // closed after being watched (a rewarded advert earns here)
  clicked
};

struct AdEvent {
  AdEventType type = AdEventType::failed;
  AdKind kind = AdKind::interstitial;
  bool isError = false;
  std::string provider;
  std::string message;
};

class Adverts {
 public:
  virtual ~Adverts() = default;
  virtual bool isAvailable() const = 0;
  // listener receives every later event of this service.
  virtual bool init(const std::string& provider, const std::string& appId,
                    std::function<void(const AdEvent&)> listener) = 0;
  virtual bool load(AdKind kind, bool testMode) = 0;
  virtual bool isLoaded(AdKind kind) const = 0;
  virtual bool show(AdKind kind, bool testMode) = 0;
};

// ---- registry -----------------------------------------------------------
// Setting nullptr restores the desktop implementation.

std::shared_ptr<GameNetwork> gameNetwork();
void setGameNetwork(std::shared_ptr<GameNetwork> impl);
std::shared_ptr<Analytics> analytics();
void setAnalytics(std::shared_ptr<Analytics> impl);
std::shared_ptr<Adverts> adverts();
void setAdverts(std::shared_ptr<Adverts> impl);

// ---- desktop implementations ----------------------------------------------

class DesktopGameNetwork : public GameNetwork {
 public:
  bool isAvailable() const override { return false; }
  bool isSignedIn() const override { return false; }
  bool signIn(std::function<void(bool)> done) override;
  bool getLocalPlayer(std::function<void(std::optional<Player>)> done) override;
  bool submitScore(const std::string& board, double value, std::function<void(bool)> done) override;
  bool loadScores(const ScoreQuery& query, std::function<void(const ScoresAnswer&)> done) override;
  bool unlockAchievement(const std::string& id, double percent, bool showBanner,
                         std::function<void(bool)> done) override;
  bool showLeaderboard(const std::string&, TimeScope) override { return false; }
  bool showAchievements() override { return false; }
};

// One line per event, tab-separated, appended to the file:
//   <epoch seconds>\t<category>\t<action>\t<label>[\t<value>]
// Tabs and line breaks inside the texts become spaces so a line stays one
// event. The file is opened per event (events are rare) so nothing is lost
// when the program is killed.
class DesktopAnalytics : public Analytics {
 public:
  // Empty path: <documents>/analytics.log, resolved at each event.
  explicit DesktopAnalytics(std::filesystem::path file = {});
  bool isAvailable() const override { return true; }
  void init(bool live, const std::string& propertyId) override;
  void logEvent(const AnalyticsEvent& event) override;
  std::filesystem::path file() const;

 private:
  std::filesystem::path file_;
  bool warned_ = false;
};

class DesktopAdverts : public Adverts {
 public:
  bool isAvailable() const override { return false; }
  bool init(const std::string& provider, const std::string& appId,
            std::function<void(const AdEvent&)> listener) override;
  bool load(AdKind kind, bool testMode) override;
  bool isLoaded(AdKind) const override { return false; }
  bool show(AdKind kind, bool testMode) override;

 private:
  std::function<void(const AdEvent&)> listener_;
  std::string provider_;
  void fail(AdKind kind, const char* what);
};


}  // namespace engine::platform
