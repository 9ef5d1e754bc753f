// uiParts: the few building blocks the stage-screen pieces share: sprites of
// the game-interface sheet by frame name, interface colours, the game's
// fonts, and the icon flash that the run tile and the hardcore tile play
// after a run.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/color.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"

namespace uiParts {

// A sprite of `sheet` with the given sequences; without the sheet (a test
// that loaded none) a blank sprite of one sequence.
engine::display::SpritePtr sheetSprite(const engine::GroupPtr& parent,
                                       const std::shared_ptr<engine::display::ImageSheet>& sheet,
                                       std::vector<engine::display::SpriteSequence> sequences);

// A sprite of the game-interface sheet showing the named frames as one
// sequence (one frame is a still icon).
engine::display::SpritePtr uiSprite(const engine::GroupPtr& parent, const std::vector<std::string>& frames);
engine::display::SpritePtr uiSprite(const engine::GroupPtr& parent, std::string_view frame);

// The interface scheme's colour of key.
engine::display::Color ui(std::string_view key, float alpha = 1);
void tintUI(const std::shared_ptr<engine::display::DisplayObject>& o, std::string_view key, float alpha = 1);

// A text in one of the game's faces ("bold", "boldNumber", "light"), size as
// given, anchored by (ax, ay) at (x, y).
engine::display::TextPtr text(const engine::GroupPtr& parent, std::string_view s, const std::string& face, float size,
                              float x, float y, float ax = 0.5f, float ay = 0.5f);
std::string fontFace(const std::string& face);

// One icon that can flash between the two icon colours.
struct FlashIcon {
  engine::display::SpritePtr icon;
  bool isOn = false;  // its flag: shown "buttonIconOn" at rest
  bool flashing = false;
  engine::timers::TimerId flashTimer1 = 0, flashTimer2 = 0;
};

inline constexpr double kFlashSlotMs = 600;  // each flashing icon waits one slot more
inline constexpr double kFlashToggleMs = 60;
inline constexpr int kFlashToggles = 11;     // odd: it ends on "buttonIconOn"

// Tints every listed icon "buttonIconOff" at once and flashes it from its
// slot (600, 1200, ... ms): 11 toggles of 60 ms starting with "buttonIconOn".
// The timers belong to `owner`, the piece that holds the records, and are
// dropped with it.
void flashIcons(const std::shared_ptr<void>& owner, const std::vector<FlashIcon*>& icons);
// "buttonIconOn" or "buttonIconOff" by its flag; a flashing icon is left to
// its flash.
void tintFlag(FlashIcon& icon);
// Ends a flash at once on "buttonIconOn".
void stopFlash(FlashIcon& icon);

}  // namespace uiParts
