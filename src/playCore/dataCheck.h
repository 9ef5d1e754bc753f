// The rules every authored content text keeps, checked by the validator
// tool (tools/leveldata) and by the test suite on the built-in data. The
// game itself does not depend on them: a text that breaks them still loads
// (bad rows are skipped with a log line), but may build odd levels.
//
//   - each text is a JSON list that reads without a row left out;
//   - level ids run from 1 to N without gaps;
//   - stages run 1..5, each with its runs 1..11, each run of five levels;
//   - every run names a colour scheme that exists;
//   - level 11 (the filler of empty run places) is a real level;
//   - every level a run lists, and the tutorial levels 468-472, is played:
//     it exists, has a par time, exactly one hero ("player1", the first
//     object) and exactly one end point ("endPoint1");
//   - every level keeps the size bounds (dataParsing::levelSizeProblem:
//     objects, waypoints an object, bodies at one spot);
//   - every kind in every level is known to the catalogue;
//   - no waypoint route has a leg of zero length;
//   - every linkedTo position lies inside its level;
//   - a level that holds a warp holds at least two;
//   - every homing launcher stands at rotation 90;
//   - every level a developer run lists exists;
//   - and the authoring rules, on every played level: a minecart has
//     waypoints; no warp, rocket or drifter touches another body at the
//     start; a Veskel craft has the end point ahead of it along +x; the hero
//     starts within grab reach of something it can hold, or with a start
//     velocity aimed at it; links name only objects that take links (the
//     triggered on/off blocks and the camera weights).
//   - the level ids run at least to kLastBuiltInLevel, the highest id the
//     game's own content names.
// checkKinds adds the rule over the kinds the played levels hold, given the
// table of kind families (tools/leveldata/families.tsv).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace dataCheck {

// Every rule broken by the three texts, one readable line each ("level 23:
// no end point"); empty when all hold.
std::vector<std::string> check(std::string_view worldText, std::string_view runText, std::string_view levelText);

// The introduction plan against the world and level texts: familiesText
// gives every catalogue kind its family ("kind<TAB>family" lines),
// introductionsText says where each family first appears ("family<TAB>S:R
// <TAB>level id<TAB>why"); '#' starts a comment line. In play order (stage 1
// run 1 onward, each bonus run after its stage's run 10) a level brings at
// most one family no earlier level had, besides the hero and the end point
// every level holds, and each family's first level is the one its row names.
// Also the pickup rule: one "gameboy" in each of runs 1 to 10 of a stage, none
// in its bonus run (runs that list only the filler level are not checked).
std::vector<std::string> checkIntroductions(std::string_view worldText, std::string_view levelText,
                                            std::string_view familiesText, std::string_view introductionsText);
// Every placeable kind of the catalogue shows in some played level, one kind
// of a family of look-alikes standing for the whole family; the cut-scene
// kinds ("introSequence", "cameraTracker") show in the story level only.
// `familiesText` holds "kind<TAB>family" lines ("#" starts a comment); a kind
// it leaves out is a family of its own. One line per broken rule ("family
// \"torch\" (torch): in no played level").
std::vector<std::string> checkKinds(std::string_view worldText, std::string_view levelText, std::string_view familiesText);

// The colour scheme names a run may use: the colour schemes unit's level
// schemes when it is part of the build, else the list kept here.
const std::vector<std::string>& knownSchemes();

inline constexpr int kStages = 5;
inline constexpr int kRunsPerStage = 11;
inline constexpr int kTutorialFirst = 468, kTutorialLast = 472;
inline constexpr int kLastBuiltInLevel = 493;  // the last credits level
inline constexpr int kStoryLevel = 1;

}  // namespace dataCheck
