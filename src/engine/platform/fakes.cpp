/*
 * Implements the scripted services: a game network, analytics and adverts that write down what
 * they are asked and reply from settable fields. Network and advert calls are recorded first, even
 * when the service is unavailable, and then the result is worked out from the fields. Replies go
 * through post(), so they arrive in request order at a later update. State such as signedIn or the
 * loaded flags changes during the call itself, before the reply is delivered.
 */
#include "engine/platform/fakes.h"

#include "engine/platform/platform.h"

namespace engine::platform {
namespace {
// Queues done with the value as it is now, so changing the fake's fields afterwards does not alter
// a reply under way. Nothing is queued when replies are switched off or done is empty.
template <class Fn, class V>
void answer(bool answers, Fn done, V value) {
  if (!answers || !done) return;
  post([done = std::move(done), value = std::move(value)] { done(value); });
}
}  // namespace

int CallLog::count(std::string_view kind) const {
  int n = 0;
  for (const auto& c : calls) n += c.kind == kind;
  return n;
}

// The reference points into the calls vector, so it holds only until the next record() or clear().
// Callers use it at once to fill in fields that have no parameter here.
ServiceCall& CallLog::record(std::string kind, std::string key, double value, bool flag) {
  ServiceCall c;
  c.kind = std::move(kind);
  c.key = std::move(key);
  c.value = value;
  c.flag = flag;
  calls.push_back(std::move(c));
  return calls.back();
}

const ServiceCall* CallLog::last(std::string_view kind) const {
  for (auto it = calls.rbegin(); it != calls.rend(); ++it)
    if (it->kind == kind) return &*it;
  return nullptr;
}

// ---- game network -------------------------------------------------------------

bool RecordingGameNetwork::signIn(std::function<void(bool)> done) {
  record("signIn");
  // An unavailable network both returns false and, if replies are on, sends false to done.
  bool ok = available && signInSucceeds;
  if (ok) signedIn = true;
  answer(answers, std::move(done), ok);
  return available;
}

bool RecordingGameNetwork::getLocalPlayer(std::function<void(std::optional<Player>)> done) {
  record("getLocalPlayer");
  std::optional<Player> p;
  // Without a sign-in the reply still comes, but holds no player.
  if (available && signedIn) p = player;
  answer(answers, std::move(done), p);
  return available;
}

bool RecordingGameNetwork::submitScore(const std::string& board, double value, std::function<void(bool)> done) {
  record("submitScore", board, value);
  answer(answers, std::move(done), available && requestsSucceed);
  return available;
}

bool RecordingGameNetwork::loadScores(const ScoreQuery& query, std::function<void(const ScoresAnswer&)> done) {
  record("loadScores", query.board).query = query;
  answer(answers, std::move(done), available ? scoresAnswer : ScoresAnswer{});
  return available;
}

bool RecordingGameNetwork::unlockAchievement(const std::string& id, double percent, bool showBanner,
                                             std::function<void(bool)> done) {
  record("unlockAchievement", id, percent, showBanner);
  answer(answers, std::move(done), available && requestsSucceed);
  return available;
}

bool RecordingGameNetwork::showLeaderboard(const std::string& board, TimeScope scope) {
  auto& c = record("showLeaderboard", board);
  c.query.board = board;
  c.query.timeScope = scope;
  return available;
}

bool RecordingGameNetwork::showAchievements() {
  record("showAchievements");
  return available;
}

// ---- analytics ------------------------------------------------------------------

void RecordingAnalytics::init(bool isLive, const std::string& id) {
  ++initCalls;
  live = isLive;
  propertyId = id;
}

// ---- adverts --------------------------------------------------------------------

void RecordingAdverts::emit(const AdEvent& e) {
  // With no listener the event is dropped, not kept for later. Otherwise the queued call holds its
  // own copy of the listener, so a later init() does not redirect events already waiting.
  if (!listener_) return;
  post([l = listener_, e] { l(e); });
}

bool RecordingAdverts::init(const std::string& provider, const std::string& appId,
                            std::function<void(const AdEvent&)> listener) {
  record("init", provider).text = appId;
  provider_ = provider;
  listener_ = std::move(listener);
  // Must follow the assignment of listener_, or emit() would have nobody to send to.
  if (available) emit({AdEventType::initialised, AdKind::interstitial, false, provider_, ""});
  return available;
}

bool RecordingAdverts::load(AdKind kind, bool testMode) {
  record("load", kind == AdKind::rewarded ? "rewarded" : "interstitial", 0, testMode);
  bool ok = available && loadSucceeds;
  // The comparison serves as the index: 1 for rewarded, 0 otherwise. A failed load also clears a
  // flag set by an earlier successful one.
  loaded_[kind == AdKind::rewarded] = ok;
  emit({ok ? AdEventType::loaded : AdEventType::failed, kind, !ok, provider_, ok ? "" : "load failed"});
  return available;
}

bool RecordingAdverts::isLoaded(AdKind kind) const { return loaded_[kind == AdKind::rewarded]; }

// Success depends on the two fields alone, not on an earlier load(). It empties the slot and
// queues shown before ended, both for the same update; failure leaves the slot as it was. Unlike
// load(), the return value tells whether the show succeeded.
bool RecordingAdverts::show(AdKind kind, bool testMode) {
  record("show", kind == AdKind::rewarded ? "rewarded" : "interstitial", 0, testMode);
  bool ok = available && showSucceeds;
  if (ok) {
    loaded_[kind == AdKind::rewarded] = false;
    emit({AdEventType::shown, kind, false, provider_, ""});
    emit({AdEventType::ended, kind, false, provider_, ""});
  } else {
    emit({AdEventType::failed, kind, true, provider_, "show failed"});
  }
  return ok;
}

}  // namespace engine::platform
