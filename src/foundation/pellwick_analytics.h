// pellwick_analytics: the one place the game reports usage through, over
// engine::platform::analytics(). Reporting is absent on TV devices and on the
// desktop (Linux): there neither init() nor logEvent() reaches the service.
//
// Who calls it: start-up calls init(); a dozen units call logEvent() at
// moments worth counting (launches, first completions, unlocks, shares).
//
// Each logEvent() sends one event: category "event", the name as its action,
// the parameters flattened into the label ("run: 4 | world: 2 | ", each
// parameter as key, ": ", value, " | ", in the order given), and the value
// when one is given. Nothing is sent where reporting is absent, and nothing while
// globals::gameSettings.analyticsOn is off: the switch is checked here, for
// every event, so no caller can forget it.
//
// The property id is a build setting (CMake cache variable
// TUMBIT_ANALYTICS_PROPERTY_ID), one value for the test and the live id.
#pragma once
#include <concepts>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/helperFunctions.h"

namespace pellwick_analytics {

// A parameter value as it appears in the label: a number written as the game
// prints numbers (4, 2.5) or a text. Callers turn booleans into the texts
// "true" and "false" themselves.
class ParamValue {
 public:
  template <class T>
    requires(std::is_arithmetic_v<T> && !std::same_as<T, bool>)
  ParamValue(T n) : text_(helperFunctions::numberText(static_cast<double>(n))) {}
  ParamValue(std::string text) : text_(std::move(text)) {}
  ParamValue(const char* text) : text_(text ? text : "") {}
  ParamValue(bool) = delete;
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

using Params = std::vector<std::pair<std::string, ParamValue>>;

// The label of a parameter table: key + ": " + value + " | " for each.
std::string flatten(const Params& params);
// The build's property id.
const std::string& propertyId();

// Initialises the service: live everywhere but on the simulator.
void init();
// logEvent("UnlockedRun", {{"run", 4}});
void logEvent(const std::string& name, const Params& params = {}, std::optional<double> value = std::nullopt);
// With a ready label, sent unchanged.
void logEventWithLabel(const std::string& name, const std::string& label, std::optional<double> value = std::nullopt);

}  // namespace pellwick_analytics
