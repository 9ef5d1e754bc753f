#include "story/creditsText.h"

#include "foundation/languages.h"

namespace creditsText {
namespace {

// Who made it. The studio does everything; the team is the studio's people.
constexpr const char* kStudio = "PELLWICK GAMES";
constexpr const char* kTeam = "TUMBIT TEAM";
// What it is built with: our own engine (on Debian's SDL2, Box2D and OpenGL
// ES, thanked below) and our own score and sound-recipe tools. Short, so a
// row fits its half of the narrowest screen.
constexpr const char* kEngine = "OUR ENGINE";
constexpr const char* kMusicTool = "SCORE TOOL";
constexpr const char* kSoundTool = "SFX RECIPES";

CreditRow role(const char* phrase, const char* who) { return {languages::get(phrase), std::string(who)}; }
CreditRow line(std::string text) { return {std::move(text)}; }
CreditRow spacer() { return {""}; }
CreditRow heading(std::string text) { return {std::move(text), std::nullopt, true}; }
CreditRow link(const char* shown, const char* name) { return {shown, std::nullopt, false, std::string(name)}; }

}  // namespace

std::vector<CreditRow> get() {
  return {
      // 1 to 7: the roles.
      role("Game concept", kStudio),
      role("Visual design and UX", kTeam),
      role("Music", kMusicTool),
      role("Programming", kTeam),
      role("Sound effects", kSoundTool),
      role("Level design", kTeam),
      role("Framework", kEngine),
      // 8 to 10.
      spacer(), spacer(), spacer(),
      // 11 to 19: the thanks.
      heading(languages::get("Special thanks to")),
      line("EVERYONE AT PELLWICK GAMES"),
      line(languages::get("Our friends and families for constant play testing")),
      line("THE STAFF OF BOTH TRADE SHOWS"),
      line("THAT LET US SHOW TUMBIT"),
      line("AND EVERYONE WHO PLAYED THERE"),
      line("THE DEBIAN COMMUNITY"),
      line("THE PEOPLE BEHIND SDL2 AND BOX2D"),
      line(languages::get("Our awesome BETA testers")),
      // 20 to 22.
      spacer(), spacer(), spacer(),
      // 23 and 24.
      heading(languages::get("Website")),
      link("TUMBIT WEBSITE", "website"),
      // 25 to 27.
      spacer(), spacer(), spacer(),
      // 28 and 29.
      heading("Twitter"),
      link("@PELLWICKGAMES", "twitter"),
      // 30 to 32.
      spacer(), spacer(), spacer(),
      // 33 to 35.
      heading("REDDIT"),
      link("R/TUMBIT", "reddit"),
      spacer(),
  };
}

}  // namespace creditsText

namespace creditText2 {
namespace {
// The thanks row that names a single party ("THE DEBIAN COMMUNITY").
constexpr size_t kSinglePartyRow = 17;  // 1-based
}  // namespace

std::vector<creditsText::CreditRow> get() {
  auto rows = creditsText::get();
  rows.erase(rows.begin() + (kSinglePartyRow - 1));
  return rows;
}
}  // namespace creditText2

namespace creditsText2 {
namespace {

CreditItem item(Point pos, std::string label, std::string credit, bool left = false, bool right = false) {
  return {pos, std::move(label), std::move(credit), left, right};
}

}  // namespace

std::vector<CreditPage> get() {
  using languages::get;
  return {
      // 1: the studio and its people, above the logo.
      {item({0, -215}, "A GAME BY PELLWICK GAMES", ""), item({0, -375}, "PELLWICK  |  TUMBIT TEAM", "")},
      // 2: who did what.
      {item({-10, 35}, get("Visual design and UX"), "THE TEAM"),
       item({-95, 160}, get("Programming"), "THE TEAM", true),
       item({65, 330}, get("Sound effects"), "SFX TOOL", false, true),
       item({-95, 425}, get("Music"), "SCORES", true)},
      // 3: what it is built with.
      {item({145, -15}, get("Music Software"), "SCORE"),
       item({425, -15}, get("Music Software (Post)"), "SFX"),
       item({725, -15}, get("Game Framework"), "OUR ENGINE")},
      // 4: thanks.
      {item({-20, -160}, get("Special thanks"), "PELLWICK"),
       item({-20, -120}, "AND THE WHOLE STUDIO", ""),
       item({-140, -370}, "BOTH OUR TEAMS", ""),
       item({-20, -530}, get("Our friends and families for constant play testing"), "")},
      // 5: the shows, a party, the testers.
      {item({0, -50}, "THE STAFF OF BOTH TRADE SHOWS", ""),
       item({0, -220}, "THE DEBIAN COMMUNITY", ""),
       item({0, -500}, get("Our awesome BETA testers"), "")},
      // 6.
      {item({230, -110}, "", get("THANK YOU!"))},
  };
}

}  // namespace creditsText2
