#include "devTools/levelWrites.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/activity.h"
#include "foundation/helperFunctions.h"
#include "playCore/dataLoading.h"

namespace levelServer {

namespace net = engine::net;

bool writesBuiltIn() {
#ifdef TUMBIT_DEVELOPER_BUILD
  return true;
#else
  return false;
#endif
}

net::RequestId send(const std::string& path, net::Form form, Continuation onDone, std::function<void()> onFailed,
                    bool indicator) {
  if (!writesBuiltIn()) {
    engine::log::printf("level server: writes are not built into this program (%s not sent)", path.c_str());
    if (onFailed) onFailed();
    return 0;
  }
  // What a writer sends is level data of the game in play: only while that
  // came from this server may it go back there. On the built-in levels (the
  // start-up gave the server up, or it was never asked) a save would
  // replace the server's levels with the built-in ones.
  if (!dataLoading::usingServer()) {
    engine::log::printf("Network error! (%s not sent: the levels in play are the built-in ones, not the server's)",
                        path.c_str());
    if (onFailed) onFailed();
    return 0;
  }
  net::Options options;
  options.headers = {{"Content-Type", kContentType}, {"Accept-Language", kLanguage}};
  auto id = net::postForm(
      address() + path, std::move(form),
      [onDone = std::move(onDone), onFailed = std::move(onFailed), indicator](const net::Event& e) {
        if (e.phase != net::Phase::ended) return;
        if (e.isError) {
          engine::log::printf("Network error! (%s)", e.error.c_str());
          if (indicator) engine::platform::setActivityIndicator(false);
          if (onFailed) onFailed();
          return;
        }
        if (e.status < 200 || e.status > 299) {
          engine::log::printf("Network error! (status %d)", e.status);
          if (indicator) engine::platform::setActivityIndicator(false);
          if (onFailed) onFailed();
          return;
        }
        if (indicator) engine::platform::setActivityIndicator(false);
        if (onDone) onDone(e);
      },
      options);
  if (indicator) engine::platform::setActivityIndicator(true);
  return id;
}

net::RequestId saveLevel(int id, const ObjectList& objects, Continuation onDone) {
  return send(kSaveLevelPath, {{"ID", std::to_string(id)}, {"data", wireText::level(objects)}}, std::move(onDone));
}

net::RequestId newLevel(Continuation onDone, std::function<void()> onFailed) {
  return send(kNewLevelPath, {{"data", "[]"}}, std::move(onDone), std::move(onFailed));
}

net::RequestId saveTime(int id, double seconds, Continuation onDone) {
  return send(kSaveTimePath, {{"ID", std::to_string(id)}, {"time", wireText::number(seconds)}}, std::move(onDone));
}

net::RequestId saveRank(int id, int rank, Continuation onDone) {
  return send(kSaveRankPath, {{"ID", std::to_string(id)}, {"rank", std::to_string(rank)}}, std::move(onDone));
}

net::RequestId saveRun(int id, const RunContent& run, Continuation onDone) {
  return send(kSaveRunPath, {{"ID", std::to_string(id)}, {"data", wireText::run(run)}}, std::move(onDone));
}

}  // namespace levelServer

namespace wireText {

namespace {

constexpr int kDigits = 14;
// Past this a double holds only whole numbers anyway.
constexpr double kWholeLimit = 1e15;

std::string quoted(const std::string& text) {
  // A name that is not valid UTF-8 is sent with the bad bytes replaced
  // rather than not at all.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

double roundWhole(double value) { return helperFunctions::roundHalfUp(value); }

std::string number(double value) {
  if (!std::isfinite(value)) {
    engine::log::print("wire text: a number that is not finite is written as 0");
    return "0";
  }
  // Round to 14 significant digits first, then decide on the form.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", kDigits - 1, value);
  const double rounded = std::strtod(buf, nullptr);
  if (rounded == 0) return "0";
  if (std::fabs(rounded) >= kWholeLimit || rounded == std::floor(rounded)) {
    // A whole number can have up to 309 digits: sized to fit, never cut.
    std::string whole(size_t(std::snprintf(nullptr, 0, "%.0f", rounded)), '\0');
    std::snprintf(whole.data(), whole.size() + 1, "%.0f", rounded);
    return whole;
  }
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(rounded))));
  int decimals = kDigits - 1 - exponent;
  if (decimals < 0) decimals = 0;
  if (decimals > 40) decimals = 40;
  std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

std::string level(const ObjectList& objects) {
  std::string out = "[";
  for (size_t i = 0; i < objects.size(); ++i) {
    const ObjectRecord& o = objects[i];
    if (i) out += ",";
    out += "[" + quoted(o.kind);
    for (double v : {o.rotation, o.pos.x, o.pos.y, o.velocity.x, o.velocity.y, o.angularVelocity})
      out += "," + number(roundWhole(v));
    // Slots 8 to 10, each null while a later one is present.
    std::vector<std::string> tail;
    if (o.waypoints) {
      std::string w = "[";
      for (size_t k = 0; k < o.waypoints->size(); ++k) {
        const Waypoint& p = (*o.waypoints)[k];
        if (k) w += ",";
        w += "[" + number(p.x) + "," + number(p.y);
        if (p.rotation) w += "," + number(*p.rotation);
        w += "]";
      }
      tail.push_back(w + "]");
    } else {
      tail.push_back("null");
    }
    tail.push_back(o.wayPointSpeed ? number(*o.wayPointSpeed) : "null");
    if (o.linkedTo) {
      std::string l = "[";
      for (size_t k = 0; k < o.linkedTo->size(); ++k) l += (k ? "," : "") + std::to_string((*o.linkedTo)[k]);
      tail.push_back(l + "]");
    } else {
      tail.push_back("null");
    }
    while (!tail.empty() && tail.back() == "null") tail.pop_back();
    for (const auto& t : tail) out += "," + t;
    out += "]";
  }
  return out + "]";
}

std::string run(const RunContent& run) {
  std::string out = "{\"name\":" + quoted(run.name) + ",\"data\":[";
  for (size_t i = 0; i < run.data.size(); ++i) out += (i ? "," : "") + std::to_string(run.data[i]);
  return out + "]}";
}

}  // namespace wireText
