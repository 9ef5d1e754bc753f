// Custom effects: the registry's checks, an effect changing the fill, and
// the fall-back to the plain fill when one does not compile.
#include "gl_fixture.h"

using namespace engine;
using namespace engine::display;
using displaytest::GlTest;
using displaytest::Headless;

namespace {

// A valid definition that the tests use as it is or spoil in one place. It moves the share
// `amount` of the red into the blue, so pure red at 0.5 becomes half red, half blue. Each
// parameter lists its name, default, minimum, maximum and slot.
EffectDef tintBlue() {
  EffectDef d;
  d.name = "blueShift";
  d.params = {{"amount", 0.5f, 0, 1, 0}, {"center", 160, 0, 320, 2}};
  d.fragmentStep = R"(
    vec4 fragmentStep(vec2 uv) {
      vec4 c = sampleInput(uv);
      return vec4(c.r * (1.0 - amount), c.g, c.b + c.r * amount, c.a);
    })";
  return d;
}

class Effects : public GlTest {
 protected:
  void TearDown() override {
    // The registry is shared by the whole program, so definitions left in it would be seen by the
    // next test.
    removeAllEffects();
    GlTest::TearDown();
  }
};

TEST_F(Headless, RegistryRefusesMalformedDefinitions) {
  EffectDef ok = tintBlue();
  EXPECT_TRUE(defineEffect(ok));
  // Effects are defined under their bare name but looked up with the "filter." prefix.
  ASSERT_TRUE(findEffect("filter.blueShift"));
  EXPECT_EQ(findEffect("filter.blueShift")->params.size(), 2u);
  struct Bad {
    const char* why;
    std::function<void(EffectDef&)> spoil;
  } bad[] = {
      {"slot out of range", [](EffectDef& d) { d.params[0].index = 8; }},
      {"shared slot", [](EffectDef& d) { d.params[1].index = 0; }},
      {"not an identifier", [](EffectDef& d) { d.params[0].name = "2fast"; }},
      {"reserved prefix", [](EffectDef& d) { d.params[0].name = "u_time"; }},
      {"min above max", [](EffectDef& d) { d.params[0].minValue = 2; }},
      {"empty name", [](EffectDef& d) { d.name = ""; }},
  };
  for (auto& b : bad) {
    EffectDef d = tintBlue();
    // The name is set before the spoiling, otherwise the empty-name case would be overwritten with
    // a good one.
    d.name = "spoilt";
    b.spoil(d);
    EXPECT_FALSE(defineEffect(d)) << b.why;
  }
  EXPECT_FALSE(findEffect("filter.spoilt"));
  auto r = newRect(nullptr, 0, 0, 10, 10);
  EXPECT_TRUE(r->setFillEffect("filter.blueShift"));
  EXPECT_FLOAT_EQ(r->effectParam("amount"), 0.5f);
  // An out-of-range value still counts as set, while an unknown parameter name returns false.
  EXPECT_TRUE(r->setEffectParam("amount", 7));  // clamped to the range
  EXPECT_FLOAT_EQ(r->effectParam("amount"), 1);
  EXPECT_FALSE(r->setEffectParam("nope", 1));
  EXPECT_FALSE(r->setFillEffect("filter.unknown"));
  // A failed setFillEffect does not keep the earlier effect: the object is left with none.
  EXPECT_TRUE(r->fillEffect().empty());
  // This test does not use the Effects fixture, so it has to empty the registry itself.
  removeAllEffects();
}

TEST_F(Effects, EffectChangesTheFillOfItsObjectOnly) {
  ASSERT_TRUE(defineEffect(tintBlue()));
  EXPECT_TRUE(compileEffect("filter.blueShift"));
  auto a = newRect(nullptr, 100, 100, 40, 40);
  a->setFillColor(1, 0, 0);
  a->setFillEffect("filter.blueShift");
  a->setEffectParam("amount", 1);
  auto b = newRect(nullptr, 200, 100, 40, 40);
  b->setFillColor(1, 0, 0);
  Pixels p = frame();
  // With amount 1 all the red goes to blue. At 0.5 each gets 127.5, which reads back as 128. The
  // second rectangle keeps its red throughout, so the parameter belongs to the object and not to
  // the effect.
  EXPECT_RGBA(p.at(100, 100), 0, 0, 255, 255);
  EXPECT_RGBA(p.at(200, 100), 255, 0, 0, 255);
  a->setEffectParam("amount", 0.5f);
  EXPECT_RGBA(frame().at(100, 100), 128, 0, 128, 255);
}

TEST_F(Effects, AFrameThatDrawsAnEffectIsDrawnOffWindowAndCopied) {
  ASSERT_TRUE(defineEffect(tintBlue()));
  auto r = newRect(nullptr, 160, 240, 100, 100);
  r->setFillColor(1, 0, 0);
  ASSERT_TRUE(r->setFillEffect("filter.blueShift"));
  renderFrame();
  EXPECT_FALSE(lastFrameDrawnIntoWindow());
  // The pixels are read before present, while the finished frame can still be read back.
  EXPECT_RGBA(readPixels().at(160, 240), 128, 0, 128, 255);
  present();
  r->setFillEffect("");
  renderFrame();
  EXPECT_TRUE(lastFrameDrawnIntoWindow());
  EXPECT_RGBA(readPixels().at(160, 240), 255, 0, 0, 255);
}

TEST_F(Effects, VertexStepAndTimeReachTheProgram) {
  EffectDef d;
  d.name = "shift";
  d.timeDependent = true;
  d.params = {{"dx", 0, -100, 100, 0}};
  d.vertexStep = "vec2 vertexStep(vec2 p) { return p + vec2(dx, 0.0); }";
  d.fragmentStep = "vec4 fragmentStep(vec2 uv) { return u_time > 1.0 ? vec4(0.0, 1.0, 0.0, 1.0) : sampleInput(uv); }";
  ASSERT_TRUE(defineEffect(d));
  auto r = newRect(nullptr, 100, 100, 20, 20);
  r->setFillEffect("filter.shift");
  r->setEffectParam("dx", 50);
  Pixels p = frame();
  // The rectangle spans 90 to 110 and the vertex step shifts it by 50 to 140 to 160, so its old
  // centre must show the black background.
  EXPECT_RGBA(p.at(150, 100), 255, 255, 255, 255);
  EXPECT_RGBA(p.at(100, 100), 0, 0, 0, 255);
  // u_time counts in seconds: 2000 ms takes it past the shader's threshold of 1.0, and the fill
  // turns from white to green.
  clock::advance(2000);
  EXPECT_RGBA(frame().at(150, 100), 0, 255, 0, 255);
}

TEST_F(Effects, BrokenEffectLogsOnceAndDrawsThePlainFill) {
  EffectDef d;
  d.name = "broken";
  d.fragmentStep = "vec4 fragmentStep(vec2 uv) { return undefinedThing(uv); }";
  // Defining succeeds because the registry checks only the definition's form; the shader error
  // appears when the effect is first compiled for drawing.
  ASSERT_TRUE(defineEffect(d));
  auto r = newRect(nullptr, 100, 100, 40, 40);
  r->setFillColor(0, 0, 1);
  r->setFillEffect("filter.broken");
  EXPECT_RGBA(frame().at(100, 100), 0, 0, 255, 255);
  // A second frame shows that the failure is remembered: a retry on each draw would log the line
  // again.
  frame();
  EXPECT_EQ(log::count("\"filter.broken\" does not compile"), 1);
  EXPECT_FALSE(compileEffect("filter.broken"));
}

}  // namespace
