/*
 * Holds two fixed tables, the catalogue of object kinds and the short code of each kind name, and
 * answers lookups in them. The name is the key that ties them together, and objectData joins its
 * builds by the same name, so a spelling must agree in all of these places. The accessors copy
 * each table into a static vector on first use and hand out references to it. Nothing changes
 * afterwards, and the texts are string literals, so returned pointers and views stay valid while
 * the program runs.
 */
#include "playCore/objectKinds.h"

#include <utility>

namespace objectKinds {
namespace {

// Descriptions are the picker's texts as authored, odd spacing included
// ("Light Short platform  sided", "Big shape 05mirrored").
constexpr Kind kKinds[] = {
    {"player1", "basics", "Tumbit"},
    {"endPoint1", "basics", "End Point"},
    {"longPlatform", "blocks", "Long platform"},
    {"xlongPlatform", "blocks", "X Long platform"},
    {"shortPlatform", "blocks", "Short platform"},
    {"console01", "blocks", "Console 01"},
    {"console02", "blocks", "Console 02"},
    {"console03", "blocks", "Console 03"},
    {"console04", "blocks", "Console 04"},
    {"console05", "blocks", "Console 05"},
    {"console06", "blocks", "Console 06"},
    {"console07", "blocks", "Console 07"},
    {"console08", "blocks", "Console 08"},
    {"console09", "blocks", "Console 09"},
    {"console10", "blocks", "Console 10"},
    {"console11", "blocks", "Console 11"},
    {"longPusher", "blocks", "Long pusher"},
    {"shortPusher", "blocks", "Short pusher"},
    {"shortMinecart", "blocks", "Short minecart"},
    {"longMinecart", "blocks", "Long minecart"},
    {"longLightPlatform", "blocks", "Light Long platform"},
    {"shortLightPlatform", "blocks", "Light Short platform"},
    {"longLightPlatformSided", "blocks", "Light Long platform sided"},
    {"shortLightPlatformSided", "blocks", "Light Short platform  sided"},
    {"warp", "specials", "Warp"},
    {"gameboy", "specials", "Gameboy"},
    {"rocket", "blocks", "Rocket"},
    {"bubble", "blocks", "Bubble"},
    {"onOff", "blocks", "On off"},
    {"onTrigger", "blocks", "Triggered"},
    {"onTriggerEnabled", "blocks", "Triggered ON"},
    {"onTriggerHidden", "blocks", "Triggered hidden"},
    {"onTriggerEnabledFlyThrough", "blocks", "Triggered Fly through"},
    {"spinner", "blocks", "Spinner"},
    {"spinnerShort", "blocks", "Spinner short"},
    {"spikeySpinner", "killers", "Spikey Spinner"},
    {"longGlass", "blocks", "Long glass"},
    {"shortGlass", "blocks", "Short glass"},
    {"longGlassOneSide", "blocks", "Long glass sided"},
    {"shortGlassOneSine", "blocks", "Short glass sided"},
    {"longGlassHeavy", "blocks", "Long glass heavy"},
    {"shortGlassHeavy", "blocks", "Short glass heavy"},
    {"spikey01", "killers", "Spikey 01"},
    {"spikey02", "killers", "Spikey 02"},
    {"spikey03", "killers", "Spikey 03"},
    {"spikeyTurret", "killers", "Turret"},
    {"spikeySuperTurret", "killers", "Super turret"},
    {"spikeyLaser", "killers", "Laser"},
    {"homing", "killers", "Homing"},
    {"follow", "killers", "Follower"},
    {"tube", "killers", "Tube"},
    {"blaster", "specials", "Blaster"},
    {"blasterAuto", "specials", "Blast Gate"},
    {"exploder", "killers", "Exploder"},
    {"exploderShort", "killers", "Exploder short"},
    {"timedSpike", "killers", "Timed Spike"},
    {"cameraStart", "specials", "Camera Start Point"},
    {"bigShape01", "big", "Big shape 01"},
    {"bigShape01m", "big", "Big shape 01mirrored"},
    {"bigShape02", "big", "Big shape 02"},
    {"bigShape03", "big", "Big shape 03"},
    {"bigShape03m", "big", "Big shape 03mirrored"},
    {"bigShape04", "big", "Big shape 04"},
    {"bigShape05", "big", "Big shape 05"},
    {"bigShape05m", "big", "Big shape 05mirrored"},
    {"bigShape06", "big", "Big shape 06"},
    {"bigShape06m", "big", "Big shape 06mirrored"},
    {"bigShape07", "big", "Big shape 07"},
    {"bigShape07m", "big", "Big shape 07mirrored"},
    {"bigShape08", "big", "Big shape 08"},
    {"bigShape08m", "big", "Big shape 08mirrored"},
    {"bigShape09", "big", "Big shape 09"},
    {"drifter", "specials", "Drifter"},
    {"sign", "specials", "DIRECTION"},
    {"sign2", "specials", "DIRECTION SMALL"},
    {"sign3", "specials", "DIRECTION HIDE"},
    {"sign4", "specials", "DIRECTION SHOW"},
    {"clockTimerDown", "specials", "clock timer down"},
    {"clockTimerUp", "specials", "clock timer up"},
    {"handTap", "specials", "Hand tap"},
    {"handTap2", "specials", "Hand tap 2"},
    {"handTap3", "specials", "Hand tap 3"},
    {"handSwipe", "specials", "Hand swipe"},
    {"handSwipe2", "specials", "Hand swipe 2"},
    {"handSwipe3", "specials", "Hand swipe 3"},
    {"handSwipe4", "specials", "Hand swipe 4"},
    {"veskel", "specials", "VESKEL"},
    {"cameraWeight", "specials", "Camera weight 100%"},
    {"cameraWeight50", "specials", "Camera weight 50%"},
    {"cameraWeight25", "specials", "Camera weight 25%"},
    {"cameraWeight12", "specials", "Camera weight 12.5%"},
    {"fixedCamera100", "specials", "Fixed Camera 50%"},
    {"fixedCamera50", "specials", "Fixed Camera 45%"},
    {"fixedCamera25", "specials", "Fixed Camera 40%"},
    {"torch", "specials", "Torch"},
    {"cameraTracker", "specials", "Camera tracker"},
    {"introSequence", "hide", "Intro sequence"},
    {"aim", "specials", "Tap instructions 2"},
    {"tapAnywhere", "specials", "Tap anywhere"},
    {"dragAnywhere", "specials", "Drag instructions"},
    {"tapFast", "specials", "Tap fast"},
};
// Pairs a kind name with its code, in no particular order, since lookups go by name. Every kind in
// the table above has a code here, but the reverse does not hold: "console12", "bumper" and
// "timedSpinner", for example, have codes without being in the catalogue. Codes can't be worked
// out from names: "fixedCamera100" is "fxc10" while "fixedCamera10" is "fxc1", and
// "onTriggerHidden" is "oteh". A new kind therefore needs its own line, with a code that no other
// line uses.
constexpr std::pair<const char*, const char*> kCodes[] = {
    {"bigShape01", "bs1"}, {"bigShape01m", "bs1m"}, {"bigShape02", "bs2"},
    {"bigShape03", "bs3"}, {"bigShape03m", "bs3m"}, {"bigShape04", "bs4"},
    {"bigShape05", "bs5"}, {"bigShape05m", "bs5m"}, {"bigShape06", "bs6"},
    {"bigShape06m", "bs6m"}, {"bigShape07", "bs7"}, {"bigShape07m", "bs7m"},
    {"bigShape08", "bs8"}, {"bigShape08m", "bs8m"}, {"bigShape09", "bs9"},
    {"cameraTracker", "ct"}, {"introSequence", "is"}, {"spikey01", "sk1"},
    {"spikey02", "sk2"}, {"spikey03", "sk3"}, {"console01", "c1"},
    {"console02", "c2"}, {"console03", "c3"}, {"console04", "c4"},
    {"console05", "c5"}, {"console06", "c6"}, {"console07", "c7"},
    {"console08", "c8"}, {"console09", "c9"}, {"console10", "c10"},
    {"console11", "c11"}, {"console12", "c12"}, {"shortPlatform", "sp"},
    {"longPlatform", "lp"}, {"endPoint1", "ep"}, {"player1", "p"},
    {"onOff", "oo"}, {"spinner", "spn"}, {"blaster", "bls"},
    {"drifter", "drf"}, {"shortLightPlatformSided", "slps"}, {"longLightPlatformSided", "llps"},
    {"shortLightPlatform", "slp"}, {"longLightPlatform", "llp"}, {"shortGlass", "sgl"},
    {"longGlass", "lgl"}, {"longGlassOneSide", "lgls"}, {"shortGlassOneSine", "sgls"},
    {"gameboy", "gb"}, {"bubble", "bb"}, {"longPusher", "lpsh"},
    {"shortPusher", "spsh"}, {"fixedCamera100", "fxc10"}, {"fixedCamera10", "fxc1"},
    {"fixedCamera25", "fxc2"}, {"fixedCamera50", "fxc5"}, {"follow", "flw"},
    {"spikeyLaser", "lzr"}, {"torch", "trch"}, {"veskel", "vsk"},
    {"exploder", "xpl"}, {"exploderShort", "sxpl"}, {"spikeySuperTurret", "sst"},
    {"spikeyTurret", "st"}, {"sign", "sg"}, {"sign1", "sg1"},
    {"sign2", "sg2"}, {"sign3", "sg3"}, {"sign4", "sg4"},
    {"sign5", "sg5"}, {"sign6", "sg6"}, {"sign7", "sg7"},
    {"sign8", "sg8"}, {"sign9", "sg9"}, {"sign10", "sg10"},
    {"sign11", "sg11"}, {"xlongPlatform", "xlp"}, {"warp", "wp"},
    {"longMinecart", "lmc"}, {"shortMinecart", "smc"}, {"timedSpike", "tmds"},
    {"spikeySpinner", "spksp"}, {"tube", "tbe"}, {"handTap", "hndt"},
    {"handTap2", "hndt2"}, {"handTap3", "hndt3"}, {"handSwipe", "hnds"},
    {"handSwipe2", "hnds2"}, {"handSwipe3", "hnds3"}, {"handSwipe4", "hnds4"},
    {"spinnerShort", "spnns"}, {"cameraWeight", "cmw"}, {"cameraWeight12", "cmw1"},
    {"cameraWeight25", "cmw2"}, {"cameraWeight50", "cmw5"}, {"onTrigger", "ot"},
    {"onTriggerEnabled", "ote"}, {"onTriggerEnabledFlyThrough", "otef"}, {"onTriggerHidden", "oteh"},
    {"rocket", "rkt"}, {"blasterAuto", "blsa"}, {"longGlassHeavy", "lgh"},
    {"shortGlassHeavy", "sgh"}, {"dragAnywhere", "drga"}, {"bumper", "bmpr"},
    {"cameraStart", "cmrs"}, {"homing", "hmng"}, {"tap", "tap"},
    {"tapAnywhere", "tapA"}, {"aim", "am"}, {"clockTimerUp", "ctu"},
    {"clockTimerDown", "ctd"}, {"tapFast", "tpft"}, {"timedSpinner", "tmdsp"},
    {"timedSpinnerAlt", "tmdspa"},
};

}  // namespace

// The vector is built from kKinds on the first call and shared by all later ones, so its order is
// that of the table. That order doesn't reach the picker: objectData::init stores kinds in a map
// and sorts each category by name. If a name were listed twice, both find and that map would keep
// the first entry.
const std::vector<Kind>& all() {
  static const std::vector<Kind> list(std::begin(kKinds), std::end(kKinds));
  return list;
}

// Walks the list in order and compares whole names, case included, so "Warp" does not find "warp".
// The result points into the static list: it may be kept, must not be deleted, and is null for an
// unknown name, which callers have to test before use.
const Kind* find(std::string_view name) {
  for (const auto& k : all())
    if (k.name == name) return &k;
  return nullptr;
}

// The sequence matters, because objectData::init appends the kinds of each category to the
// picker's flat list in this order, starting with "basics". A category used in kKinds but absent
// here would still get its own list there, yet its kinds would be left out of the flat one. "hide"
// is named although init gives it no list.
const std::vector<std::string_view>& categories() {
  static const std::vector<std::string_view> list{"basics", "blocks", "specials", "killers", "big", "hide"};
  return list;
}

// The lambda runs once, on the first call, and turns the plain pairs into Code values; later calls
// return the same vector.
const std::vector<Code>& codes() {
  static const std::vector<Code> list = [] {
    std::vector<Code> v;
    for (const auto& [k, c] : kCodes) v.push_back({k, c});
    return v;
  }();
  return list;
}

// Searches the code table alone, not the catalogue, so a code doesn't prove that a kind can be
// built: "console12" gives "c12" while find("console12") gives null. A name without a line gives
// an empty optional, which must be checked before it is read. The search goes one way, from name
// to code.
std::optional<std::string_view> codeOf(std::string_view kind) {
  for (const auto& c : codes())
    if (c.kind == kind) return c.code;
  return std::nullopt;
}

}  // namespace objectKinds
