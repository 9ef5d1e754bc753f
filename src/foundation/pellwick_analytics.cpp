/*
 * Passes events to the platform's analytics service after checking the platform, the player's
 * switch and the service's availability. logEvent turns its parameters into one label and hands
 * over to logEventWithLabel, which does the checks, so both routes obey the same rules. No service
 * pointer is kept here: each call asks the platform for it again.
 */
#include "foundation/pellwick_analytics.h"

#include "engine/platform/services.h"
#include "foundation/globals.h"

#ifndef TUMBIT_ANALYTICS_PROPERTY_ID
#error "TUMBIT_ANALYTICS_PROPERTY_ID comes from the build (src/foundation/CMakeLists.txt)"
#endif

namespace pellwick_analytics {
namespace {

// No reporting on TV devices nor on desktop computers: there neither init nor
// logEvent reaches the service.
bool reportingAbsent() { return globals::Platform.tvOS || globals::Platform.desktop; }

}  // namespace

std::string flatten(const Params& params) {
  std::string label;
  for (const auto& [key, value] : params) {
    label += key;
    label += ": ";
    label += value.text();
    label += " | ";
  }
  return label;
}

const std::string& propertyId() {
  static const std::string id = TUMBIT_ANALYTICS_PROPERTY_ID;
  return id;
}

// The analyticsOn switch is not consulted here, only by the events, so initialisation goes ahead
// even while the player has reporting off.
void init() {
  if (reportingAbsent()) return;
  auto service = engine::platform::analytics();
  if (!service || !service->isAvailable()) return;
  service->init(!globals::Platform.simulator, propertyId());
}

void logEventWithLabel(const std::string& name, const std::string& label, std::optional<double> value) {
  if (reportingAbsent() || !globals::gameSettings.analyticsOn) return;
  auto service = engine::platform::analytics();
  if (!service || !service->isAvailable()) return;
  service->logEvent({.category = "event", .action = name, .label = label, .value = value});
}

void logEvent(const std::string& name, const Params& params, std::optional<double> value) {
  logEventWithLabel(name, flatten(params), value);
}

}  // namespace pellwick_analytics
