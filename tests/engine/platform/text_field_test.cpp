/*
 * Drives a platform text field as a player would, through injected SDL events and taps, and also
 * by direct calls such as insertText(). A new field takes the focus at once, and at most one field
 * holds it; typed text goes to that field, while a key press with no field focused goes to the
 * game's key listeners. Injected input is followed by step() before its effect is checked. What
 * the fields report is collected in the fixture's events vector, which a test clears when it wants
 * only the events of its next action.
 */
#include "engine/platform/text_field.h"

#include <cstring>

#include "engine/input/keys.h"
#include "engine/platform/alert.h"
#include "engine/input/touch.h"
#include "fixture.h"

namespace platformtest {
namespace {

using platform::TextFieldEvent;
using platform::TextFieldPhase;

// Text longer than the event's fixed buffer less one byte is cut there, even inside a character,
// so keep it short.
SDL_Event typed(const char* utf8) {
  SDL_Event ev = sdlEvent(SDL_TEXTINPUT);
  std::strncpy(ev.text.text, utf8, sizeof ev.text.text - 1);
  return ev;
}

class TextFieldTest : public PlatformTest {
 protected:
  platform::TextFieldPtr field(std::string text = "@") {
    auto f = platform::newTextField(stage(), 160, 260, 160, 30, std::move(text));
    f->setListener([this](const TextFieldEvent& e) { events.push_back(e); });
    return f;
  }
  std::vector<TextFieldEvent> events;
};

TEST_F(TextFieldTest, SdlTextInputEditsTheFocusedFieldAndReturnSubmitsIt) {
  auto f = field("@");
  std::vector<std::string> gameKeys;
  input::addKeyListener([&](KeyEvent& e) {
    gameKeys.push_back(e.keyName);
    return false;
  });
  EXPECT_TRUE(f->isFocused());
  // What SDL sends for typing "bé", a backspace and "x", then Return.
  input::injectSdlEvent(sdlKey(SDLK_b, true));
  input::injectSdlEvent(typed("b"));
  input::injectSdlEvent(sdlKey(SDLK_b, false));
  input::injectSdlEvent(typed("\xC3\xA9"));
  input::injectSdlEvent(sdlKey(SDLK_BACKSPACE, true));
  input::injectSdlEvent(typed("x"));
  step();
  // The key press of b adds nothing itself; only the text events do. The steps are "@b", "@bé",
  // "@b", "@bx": one backspace takes both bytes of é.
  EXPECT_EQ(f->text(), "@bx");
  EXPECT_THAT(gameKeys, ::testing::IsEmpty()) << "the game saw keys typed into the field";

  events.clear();
  input::injectSdlEvent(sdlKey(SDLK_RETURN, true));
  step();
  // The order matters to a listener: it gets the submitted text first and only then hears that
  // editing is over.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].phase, TextFieldPhase::submitted);
  EXPECT_EQ(events[0].text, "@bx");
  EXPECT_EQ(events[1].phase, TextFieldPhase::ended);
  EXPECT_FALSE(f->isFocused());

  // Without the focus, keys are the game's again and text goes nowhere.
  input::injectSdlEvent(sdlKey(SDLK_b, true));
  input::injectSdlEvent(typed("b"));
  step();
  EXPECT_EQ(f->text(), "@bx");
  // One entry only: the later key press arrives, its text event adds no key, and none of the
  // earlier presses turn up late.
  EXPECT_THAT(gameKeys, ::testing::ElementsAre("b"));
}

TEST_F(TextFieldTest, EditingEventsCarryTheTextAndWhatWasTyped) {
  auto f = field("");
  f->insertText("ab");
  f->deleteBackward();
  f->deleteBackward();
  f->deleteBackward();  // nothing left: no event
  std::vector<std::string> seen;
  // Each event is flattened to its phase number, the whole text after the edit and the characters
  // just typed. A deletion has nothing after the bar, which tells it from an insertion.
  for (auto& e : events) seen.push_back(std::to_string(static_cast<int>(e.phase)) + "[" + e.text + "|" + e.newCharacters + "]");
  // (The field took the focus as it was made, before it had a listener.)
  EXPECT_THAT(seen, ::testing::ElementsAre("1[ab|ab]", "1[a|]", "1[|]"));
}

TEST_F(TextFieldTest, MaxLengthCountsCharactersNotBytes) {
  auto f = field("");
  f->maxLength = 3;
  f->insertText("\xC3\xA9\xC3\xA9");  // éé
  // Two characters are in place, in four bytes, so there is room for one more: the insertion is
  // cut to "a", not refused as a whole.
  f->insertText("abc");
  EXPECT_EQ(f->text(), "\xC3\xA9\xC3\xA9" "a");
  f->setText("toolong");
  EXPECT_EQ(f->text(), "too");
}

TEST(TextFieldUtf8, DeletingAndCuttingNeverSplitACharacter) {
  struct Case {
    const char* s;
    size_t length;
    const char* dropLast;
    const char* firstTwo;
  };
  // The rows mix characters of one, two, three and four bytes. Three euro signs are nine bytes but
  // count as 3, and cutting them to two characters keeps six bytes.
  const Case cases[] = {
      {"", 0, "", ""},
      {"abc", 3, "ab", "ab"},
      {"a\xC3\xA9", 2, "a", "a\xC3\xA9"},
      {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", 3, "\xE2\x82\xAC\xE2\x82\xAC", "\xE2\x82\xAC\xE2\x82\xAC"},
      {"x\xF0\x9F\x98\x80", 2, "x", "x\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::utf8Length(c.s), c.length) << c.s;
    EXPECT_EQ(platform::utf8DropLast(c.s), c.dropLast) << c.s;
    EXPECT_EQ(platform::utf8Truncate(c.s, 2), c.firstTwo) << c.s;
  }
}

TEST_F(TextFieldTest, OneFieldHasTheFocusAndATouchMovesIt) {
  auto a = field("a");
  // Made without the fixture's listener, so the last entry in events can only come from a.
  auto b = platform::newTextField(stage(), 160, 100, 160, 30, "b");
  EXPECT_TRUE(b->isFocused());
  EXPECT_FALSE(a->isFocused());
  ASSERT_EQ(events.back().phase, TextFieldPhase::ended) << "a was not told it lost the focus";
  input::injectTap(160, 260);  // on a
  step();
  EXPECT_TRUE(a->isFocused());
  EXPECT_EQ(platform::focusedTextField(), a);
  // Escape gives up the focus but keeps what the field holds.
  input::injectSdlEvent(sdlKey(SDLK_ESCAPE, true));
  step();
  EXPECT_EQ(platform::focusedTextField(), nullptr);
  EXPECT_EQ(a->text(), "a");
}

TEST_F(TextFieldTest, AnAlertOverTheFieldTakesTheKeysUntilItGoes) {
  auto f = field("");
  platform::showAlert("Network error", "Something went wrong. Please try again", {"OK"});
  input::injectSdlEvent(typed("x"));
  input::injectSdlEvent(sdlKey(SDLK_RETURN, true));  // presses OK, does not submit the field
  step();
  EXPECT_FALSE(platform::isAlertShowing());
  // The field keeps the focus behind the alert, so the next typing reaches it without another tap.
  EXPECT_TRUE(f->isFocused());
  EXPECT_EQ(f->text(), "");
  input::injectSdlEvent(typed("y"));
  step();
  EXPECT_EQ(f->text(), "y");
}

TEST_F(TextFieldTest, AFieldThatGoesAwayGivesUpTheFocus) {
  auto f = field("x");
  f->removeSelf();
  step();
  EXPECT_EQ(platform::focusedTextField(), nullptr);
  std::weak_ptr<platform::TextField> weak = f;
  auto g = field("y");
  // This drops the test's own pointer only. The stage still owns the field, which is why the text
  // is read through focusedTextField() below.
  g.reset();
  step();  // g is still on the stage: it keeps typing
  input::injectSdlEvent(typed("z"));
  step();
  EXPECT_EQ(platform::focusedTextField()->text(), "yz");
  stage()->removeAll();
  input::injectSdlEvent(typed("q"));
  step();  // no field left: the typing falls through harmlessly
  EXPECT_EQ(platform::focusedTextField(), nullptr);
}

}  // namespace
}  // namespace platformtest
