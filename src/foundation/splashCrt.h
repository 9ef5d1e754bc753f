// splashCRT: the splash screen's variant of the old-tube look (crt.h has the
// other filter, the scan-line overlay and the filter adder). Same barrel,
// rolling stripe and scan lines as "crt", with a barrel strength of its own
// ("buldge", 1.2..1.3) and a disturbance that tears the picture sideways and
// rolls it vertically while "flicker" is above 0. With flicker 0 and buldge
// 1.3 it gives the pixels of "crt".
#pragma once
#include "engine/platform/filters.h"

namespace splashCrt {

inline constexpr const char* kName = "splashCRT";

// The definition as registered; "center" defaults to the content centre x
// and ranges over the content width at the moment of the call.
engine::platform::FilterDefinition definition();

}  // namespace splashCrt
