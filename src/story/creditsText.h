// creditsText: the words of the two credits screens, kept in one place.
//
//   creditsText::get()    the 35 rows of the credits roll ("creditsScene")
//   creditText2::get()    the same rows without the one thanks row that
//                         names a single party (34 rows); nothing reads it
//   creditsText2::get()   the pages of the end credits' fly-through
//                         ("creditsGameplayScene"): page i stands in credits
//                         level i. The flight shows six; the seventh page of
//                         the old layout was the roll's list itself, which
//                         the flight never reaches, so it is not kept twice.
//
// Texts that the phrase table knows are looked up in it when asked for, so
// they follow the language. Names are the studio's and its team's; the
// software lines name what the game is built with (our own engine on
// Debian's libraries, the project's own music and sound tools).
//
// Link rows carry a link name, never an address: the roll turns the name
// into one of our own addresses (creditsRoll::linkAddress), so no text here
// can send the player anywhere.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "foundation/helperFunctions.h"

namespace creditsText {

// One row of the roll: {label, credit} a role and who did it; {label, bold}
// a heading; {label, url} a link; a label alone is a plain line, and "" an
// empty spacer.
struct CreditRow {
  std::string label;
  std::optional<std::string> credit{};
  bool bold = false;
  std::optional<std::string> url{};  // a link name: "website", "twitter", "reddit"
};

inline constexpr int kRows = 35;

std::vector<CreditRow> get();

}  // namespace creditsText

namespace creditText2 {
std::vector<creditsText::CreditRow> get();
}  // namespace creditText2

namespace creditsText2 {

// One item of a fly-through page, placed at the flight's start plus `pos`.
// Drawn only when both fields are present; either may be "".
struct CreditItem {
  Point pos{};
  std::optional<std::string> label{}, credit{};
  bool leftAlign = false, rightAlign = false;
};
using CreditPage = std::vector<CreditItem>;

inline constexpr int kPages = 6;

std::vector<CreditPage> get();

}  // namespace creditsText2
