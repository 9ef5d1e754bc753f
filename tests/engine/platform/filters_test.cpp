/*
 * Tests the registry of filter definitions: which ones are refused, how they are looked up by
 * name, and how an accepted one reaches the renderer's effects. The cases build on crt(), a valid
 * definition, and change copies of it. Registration fills both the platform's list and the
 * display's effects, so the fixture empties them around each test.
 */
#include "engine/platform/filters.h"

#include "engine/display/effects.h"
#include "fixture.h"

namespace platformtest {
namespace {

platform::FilterDefinition crt() {
  platform::FilterDefinition d;
  d.name = "crt";
  d.timeDependent = true;
  // Each entry is name, default, minimum, maximum and slot: flicker starts at 5 within 1 to 250 in
  // slot 0. Tests rely on these positions and figures, for instance 251 as the first whole number
  // past flicker's maximum.
  d.params = {{"flicker", 5, 1, 250, 0}, {"bulge", 0, 0, 1, 1}, {"center", 160, 0, 320, 2}};
  d.vertexSource = "vec2 vertexStep(vec2 p) { return p; }";
  d.fragmentSource = "vec4 fragmentStep(vec2 uv) { return sampleInput(uv); }";
  return d;
}

class FiltersTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    platform::clearFilters();
  }
  void TearDown() override {
    platform::clearFilters();
    // Clearing the filters is paired with clearing the effects, because registerFilter() also adds
    // an entry on the display side that the next test would otherwise find.
    display::removeAllEffects();
    PlatformTest::TearDown();
  }
};

TEST_F(FiltersTest, MalformedDefinitionsAreRefusedWithTheirReason) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing. Each one
    // breaks a fresh copy of crt(), so faults do not pile up from case to case.
    void (*spoil)(platform::FilterDefinition&);
    const char* reason;
  };
  const Case cases[] = {
      {"no name", [](platform::FilterDefinition& d) { d.name.clear(); }, "no name"},
      {"no pixel step", [](platform::FilterDefinition& d) { d.fragmentSource.clear(); }, "no pixel step"},
      {"five parameters",
       [](platform::FilterDefinition& d) {
         // Only slots 0 to 3 exist, so the fifth entry has to reuse slot 3. The reason must still
         // mention the count, not just the shared slot.
         d.params = {{"a", 0, 0, 1, 0}, {"b", 0, 0, 1, 1}, {"c", 0, 0, 1, 2}, {"d", 0, 0, 1, 3}, {"e", 0, 0, 1, 3}};
       },
       "more than four"},
      {"slot 4", [](platform::FilterDefinition& d) { d.params[0].index = 4; }, "slot out of 0..3"},
      {"shared slot", [](platform::FilterDefinition& d) { d.params[1].index = 0; }, "share slot 0"},
      {"same name", [](platform::FilterDefinition& d) { d.params[1].name = "flicker"; }, "defined twice"},
      {"default above max", [](platform::FilterDefinition& d) { d.params[0].defaultValue = 251; }, "outside"},
      {"min above max", [](platform::FilterDefinition& d) { d.params[0].minValue = 300; }, "outside"},
  };
  for (const auto& c : cases) {
    auto d = crt();
    c.spoil(d);
    EXPECT_THAT(platform::checkFilter(d), ::testing::HasSubstr(c.reason)) << c.what;
    // Emptied for each case, so that "refused" has to come from this registration and not from an
    // earlier one.
    log::clear();
    EXPECT_FALSE(platform::registerFilter(d)) << c.what;
    EXPECT_TRUE(log::contains("refused")) << c.what;
  }
  EXPECT_TRUE(platform::registeredFilters().empty());
  // The game's own splash filter: one parameter at the very edges of its range.
  auto ok = crt();
  // The default equals the maximum, so the range check has to include its ends. Using slot 1 with
  // slot 0 left empty is accepted too.
  ok.params = {{"buldge", 1.3f, 1.2f, 1.3f, 1}};
  EXPECT_EQ(platform::checkFilter(ok), "");
}

TEST_F(FiltersTest, FiltersAreFoundByFullOrPlainNameInRegistrationOrder) {
  auto splash = crt();
  splash.name = "splashCRT";
  ASSERT_TRUE(platform::registerFilter(splash));
  ASSERT_TRUE(platform::registerFilter(crt()));
  EXPECT_THAT(platform::registeredFilters(), ::testing::ElementsAre("filter.splashCRT", "filter.crt"));
  const auto* f = platform::findFilter("filter.crt");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->params[2].name, "center");
  EXPECT_EQ(platform::findFilter("crt"), f);
  EXPECT_EQ(platform::findFilter("filter.nope"), nullptr);

  // Registering again replaces, keeps the order and keeps earlier pointers valid.
  auto again = crt();
  again.params[0].defaultValue = 7;
  EXPECT_TRUE(platform::registerFilter(again));
  EXPECT_EQ(platform::registeredFilters().size(), 2u);
  // f was fetched before the second registration and now reads 7 instead of 5, so the stored
  // definition was updated in place.
  EXPECT_EQ(f->params[0].defaultValue, 7);

  // A plain name shared by two categories is ambiguous.
  auto other = crt();
  other.category = "generator";
  ASSERT_TRUE(platform::registerFilter(other));
  // The plain lookup gives null instead of picking one of the two; the full name still tells them
  // apart.
  EXPECT_EQ(platform::findFilter("crt"), nullptr);
  EXPECT_NE(platform::findFilter("generator.crt"), nullptr);
}

TEST_F(FiltersTest, ARegisteredFilterIsHandedToTheRenderersEffects) {
  ASSERT_TRUE(platform::registerFilter(crt()));
  const auto* e = display::findEffect("filter.crt");
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->timeDependent);
  ASSERT_EQ(e->params.size(), 3u);
  EXPECT_EQ(e->params[2].name, "center");
  EXPECT_EQ(e->params[2].index, 2);
  EXPECT_FLOAT_EQ(e->params[0].maxValue, 250);
  EXPECT_EQ(e->fragmentStep, crt().fragmentSource);
  // A refused definition reaches neither registry.
  auto bad = crt();
  bad.name = "bad";
  bad.params[0].index = 9;
  EXPECT_FALSE(platform::registerFilter(bad));
  EXPECT_EQ(display::findEffect("filter.bad"), nullptr);
}

}  // namespace
}  // namespace platformtest
