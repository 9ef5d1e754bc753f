// The object catalogue: its kinds, the picker's lists, the camera start
// point, and kinds whose builds have not arrived.
#include <algorithm>

#include "engine/display/shapes.h"
#include "engine/physics/physics.h"
#include "foundation/colors.h"
#include "playCore/generateLevel.h"
#include "playCore/objectKinds.h"
#include "playCoreTesting.h"

namespace {

using playCoreTesting::record;

class CatalogueTest : public playCoreTesting::PlayCoreTest {};

TEST_F(CatalogueTest, EveryKindHasItsCategoryAndDescription) {
  // The category counts below add up to this total: 2 + 37 + 33 + 13 + 15 + 1 = 101. A new kind
  // changes the total and its category's count.
  EXPECT_EQ(objectData::data.size(), 101u);
  std::map<std::string, int> perCategory;
  for (const auto& [kind, e] : objectData::data) ++perCategory[e.category];
  EXPECT_EQ(perCategory, (std::map<std::string, int>{
                             {"basics", 2}, {"blocks", 37}, {"specials", 33}, {"killers", 13}, {"big", 15}, {"hide", 1}}));
  struct Case {
    const char* kind;
    const char* category;
    const char* description;
  };
  // Descriptions are compared to the letter, so the double space before "sided" and the missing
  // one in "05mirrored" are part of what is expected.
  const Case cases[] = {
      {"player1", "basics", "Tumbit"},
      {"shortLightPlatformSided", "blocks", "Light Short platform  sided"},
      {"bigShape05m", "big", "Big shape 05mirrored"},
      {"bigShape09", "big", "Big shape 09"},
      {"console07", "blocks", "Console 07"},
      {"fixedCamera100", "specials", "Fixed Camera 50%"},
      {"shortGlassOneSine", "blocks", "Short glass sided"},
      {"introSequence", "hide", "Intro sequence"},
      {"spikeySpinner", "killers", "Spikey Spinner"},
  };
  for (const auto& c : cases) {
    const auto* e = objectData::find(c.kind);
    ASSERT_NE(e, nullptr) << c.kind;
    EXPECT_EQ(e->category, c.category) << c.kind;
    EXPECT_EQ(e->description, c.description) << c.kind;
  }
  // A kind the catalogue does not know gives a null pointer, so callers have to check before using
  // the entry.
  EXPECT_EQ(objectData::find("bumper"), nullptr);
  EXPECT_EQ(objectData::find("console12"), nullptr);
}

TEST_F(CatalogueTest, ThePickerListsByCategoryInDescendingOrder) {
  // One less than the catalogue's 101 kinds: introSequence, the one kind in the "hide" category,
  // is kept out of both the flat list and the categories.
  EXPECT_EQ(objectData::dataTypes.size(), 100u);
  EXPECT_EQ(std::count(objectData::dataTypes.begin(), objectData::dataTypes.end(), "introSequence"), 0);
  EXPECT_EQ(objectData::categories.count("hide"), 0u);
  const auto& blocks = objectData::categories["blocks"];
  // Gives a kind's place in the blocks list, or the list's length when it is absent. Descending
  // order puts console11 first, then console10, then console09.
  auto at = [&](const char* k) { return std::find(blocks.begin(), blocks.end(), k) - blocks.begin(); };
  EXPECT_EQ(at("console10"), at("console11") + 1);
  EXPECT_EQ(at("console09"), at("console10") + 1);
  for (const auto& [cat, kinds] : objectData::categories)
    EXPECT_TRUE(std::is_sorted(kinds.begin(), kinds.end(), std::greater<>())) << cat;
  // The kinds of one category stand together in the flat list.
  std::vector<std::string> seen;
  // Notes each change of category along the list. If a category came back after another one, it
  // would already be in seen and its count would not be 0.
  for (const auto& k : objectData::dataTypes) {
    const auto& cat = objectData::data[k].category;
    if (seen.empty() || seen.back() != cat) {
      EXPECT_EQ(std::count(seen.begin(), seen.end(), cat), 0) << cat;
      seen.push_back(cat);
    }
  }
}

TEST_F(CatalogueTest, TheCameraStartIsASensorMarker) {
  // The world has to be running before the build, because the marker gets its body only then; the
  // last part of this test shows the build without one.
  engine::physics::start();
  // The build is called without a record, so the marker must not need any data from one.
  auto o = objectData::find("cameraStart")->build(nullptr);
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->isCameraStart);
  ASSERT_TRUE(o->hasBody());
  EXPECT_TRUE(o->isSensor());
  EXPECT_EQ(o->body->type(), engine::physics::BodyType::dynamicBody);
  EXPECT_EQ(o->numChildren(), 1);
  // Children count from 1, so child(1) is the marker's single child.
  EXPECT_FLOAT_EQ(o->child(1)->width(), 4);
  auto dot = std::dynamic_pointer_cast<engine::display::Shape>(o->child(1));
  ASSERT_TRUE(dot);
  EXPECT_EQ(dot->fillColor(), colors::toColor(colors::blue())) << "the fixed colour blue";
  // Without a running world it is the marker alone.
  engine::physics::stop();
  auto bare = objectData::buildCameraStart();
  EXPECT_FALSE(bare->hasBody());
}

TEST_F(CatalogueTest, KindsWithoutABuildAreSkippedByTheBuilder) {
  // Guarantees that at least one kind has no build, so the loop below has something to find even
  // if all the others have theirs.
  objectData::data["spikeyLaser"].build = nullptr;  // as a kind that has not arrived yet
  std::vector<std::string> unbuilt;
  for (const auto& [kind, e] : objectData::data)
    if (!e.build) unbuilt.push_back(kind);
  // The camera start is the one record here that can be built. The level then holds it plus one
  // record for each unbuilt kind, and exactly one object may result.
  ObjectList records{record("cameraStart")};
  for (const auto& k : unbuilt) records.push_back(record(k));
  setLevel(1, records);
  auto b = generateLevel::generate(1);
  EXPECT_EQ(b->objects().size(), 1u);
  EXPECT_EQ(gameVars.levelObjects.front()->kind, "cameraStart");
}

TEST_F(CatalogueTest, ASecondInitStartsAfresh) {
  // Puts a made-up build into the catalogue before the second init. The list must still have 100
  // entries afterwards; adding to the old list instead of refilling it would give 200.
  objectData::data["shortPlatform"].build = [](const ObjectRecord*) { return LevelObject::create(); };
  objectData::init();
  EXPECT_EQ(objectData::dataTypes.size(), 100u);
  EXPECT_EQ(objectData::data.size(), 101u);
  // The kind codes of the export name 115 kinds, 14 of them unknown here.
  int unknown = 0;
  // The comparison counts as 1 for each code without a catalogue entry. The numbers agree with the
  // total above: 115 - 14 = 101.
  for (const auto& c : objectKinds::codes()) unknown += objectData::find(std::string(c.kind)) == nullptr;
  EXPECT_EQ(objectKinds::codes().size(), 115u);
  EXPECT_EQ(unknown, 14);
}

}  // namespace
