// Texts the player sees, looked up by their English wording, and the font
// table every text of the game is created with.
//
// Who calls it: start-up (`setLanguage` with the device's language, then
// `init`, before the first scene), and every unit that shows a phrase
// ("TAP TO PLAY", "YOU DIED", cheers, credits). Texts built at run time
// ("CREDITS: 4") are passed through as well and come back unchanged.
//
// What it owns: `phrases()` (key -> English text and the text of the language
// active while `init` ran), the active language code and `font`.
//
// `init` makes English the language whatever the device said, so only the
// English texts are held afterwards; a later setLanguage of another code
// still answers English, and the layout test language "xx" answers "xxxx".
//
// Fonts: all four entries of `font` are "Pixelzim", the game's pixel font,
// which `init` registers with the display's text module (DotGothic16 from
// Debian's fonts-dotgothic16, a scalable pixel face, so headings at 80 px
// stay crisp). For "zh", "ja", "ko" and "ru" (active while `init` runs) the
// bold and light entries become DejaVu Sans Bold and DejaVu Sans, and texts
// made in those fonts by position are drawn at 0.65 of their size, floored.
#pragma once
#include <map>
#include <string>
#include <string_view>

namespace languages {

struct FontTable {
  std::string bold = "Pixelzim";
  std::string light = "Pixelzim";
  std::string boldNumber = "Pixelzim";
  std::string lightNumber = "Pixelzim";
};
// The game's `_font`.
inline FontTable font;

inline constexpr const char* kPixelFont = "Pixelzim";
inline constexpr const char* kSystemBold = "DejaVu Sans Bold";
inline constexpr const char* kSystemRegular = "DejaVu Sans";
// Where the pixel face is installed (fonts-dotgothic16).
inline constexpr const char* kPixelFontFile = "/usr/share/fonts/truetype/dotgothic16/DotGothic16-Regular.ttf";

// Phrase key -> language code -> text ("en" equals the key).
using Definitions = std::map<std::string, std::map<std::string, std::string>, std::less<>>;
const Definitions& definitions();

struct Phrase {
  std::string en;
  std::string active;  // the text of the language active during init; empty when none
};
const std::map<std::string, Phrase, std::less<>>& phrases();

void setLanguage(std::string_view code);
const std::string& getLanguage();
// The text to show for `key`.
std::string get(std::string_view key);
void init();

// Back to the state before init (tests): no phrases, "en", the default fonts,
// the size rule removed.
void reset();

}  // namespace languages
