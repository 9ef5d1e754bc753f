// Sound-effect recipes (assets/sounds/*.sfx).
//
// A recipe file holds one or more sections; a section renders one or more
// effects. Its header lists the names it makes: the members of a numbered
// family share one recipe and differ by a spread of pitch and length and by
// their noise, so "explode01" to "explode04" sound like one family:
//
//   # comment
//   level=0.8                          lines before any section: defaults
//   [explode01 explode02 explode03 explode04]
//   vary=0.08 varytime=0.1 echo=0.09,0.3,0.25 level=0.95
//   layer pnoise freq=1200>90 dur=0.6 decay=0.55 shape=2.5 lowpass=7000>500
//   layer sine freq=110>38 dur=0.45 decay=0.4 gain=0.9
//
// A value "a>b" sweeps from a to b over the layer (frequencies and filter
// cutoffs exponentially, the rest linearly). Layer keys:
//   wave (first word): sine square saw triangle noise pnoise
//   freq, fcurve=lin|exp, duty, at, dur, attack, decay, shape, punch, gain,
//   lowpass, res, highpass, bandpass, vib, vibrate, steps=1,1.5,2 with
//   steptime, trem, tremrate, retrig, crush (bits), hold (samples)
// Section keys: level (output peak 0..1), vary, varytime, echo=time,feedback,mix,
//   drive, tail (seconds of silence allowed for echoes), loop=1 (a seamless
//   loop: no echo, no fades; give its layers attack=0 decay=0 and whole cycles)
#pragma once
#include <map>
#include <string>
#include <vector>

namespace sfx {

struct Sweep {
  double from = 0, to = 0;
  bool swept() const { return from != to; }
};

struct Layer {
  std::string wave = "sine";
  std::map<std::string, std::string> values;
};

struct Section {
  std::vector<std::string> names;
  std::map<std::string, std::string> values;  // section keys over the file's defaults
  std::vector<Layer> layers;
  int line = 0;
};

struct Recipe {
  std::vector<Section> sections;
};

// Parses a recipe; on failure returns false with a message naming the line.
bool parseRecipe(const std::string& text, Recipe& out, std::string& error);
Sweep parseSweep(const std::string& text, bool& ok);

}  // namespace sfx
