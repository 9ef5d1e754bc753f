/*
 * Checks how a locale name is cut down to a language code, how a list of candidates gives one
 * language, and what the device description reports on Linux. The language cases pass literal
 * input, while the DeviceTest cases use the fixture because their results depend on the screen
 * metrics or on the process environment.
 */
#include "engine/platform/device.h"

#include "fixture.h"
#include "support/envVar.h"

namespace platformtest {
namespace {

using support::EnvVar;

TEST(DeviceLanguage, TheLanguageOfALocaleNameIsItsTwoLetterCodeInLowerCase) {
  struct Case {
    const char* locale;
    const char* language;
  };
  // A code needs exactly two letters before the end or a separator. "fil_PH" has three and "e"
  // one, "1x" holds a digit, and the "+" in "en+x" does not count as a separator, so these give an
  // empty string.
  const Case cases[] = {
      {"de_DE.UTF-8", "de"}, {"pt-BR", "pt"}, {"EN", "en"},       {"fr", "fr"},   {"sr@latin", "sr"},
      {"ja_JP", "ja"},       {"C", ""},       {"C.UTF-8", ""},    {"POSIX", ""},  {"", ""},
      {"fil_PH", ""},        {"1x", ""},      {"e", ""},          {"en+x", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::languageOfLocale(c.locale), c.language) << c.locale;
}

TEST(DeviceLanguage, TheFirstUsableCandidateWinsAndEnglishIsTheFallback) {
  EXPECT_EQ(platform::chooseLanguage({"C", "POSIX", "es_ES.UTF-8", "de"}), "es");
  EXPECT_EQ(platform::chooseLanguage({"C.UTF-8"}), "en");
  EXPECT_EQ(platform::chooseLanguage({}), "en");
}

class DeviceTest : public PlatformTest {};

TEST_F(DeviceTest, LinuxIsTheDesktopPlatformAndSizesComeFromTheScreenMetrics) {
  screen::set(screen::compute(640, 960));
  auto d = platform::deviceInfo();
  EXPECT_EQ(d.platformName, "linux");
  EXPECT_TRUE(d.isDesktop);
  EXPECT_FALSE(d.isSimulator);
  EXPECT_FALSE(d.architecture.empty());
  EXPECT_FALSE(d.model.empty());
  EXPECT_EQ(d.language.size(), 2u);
  EXPECT_EQ(d.pixelWidth, 640);
  EXPECT_EQ(d.pixelHeight, 960);
  EXPECT_FLOAT_EQ(d.contentScale, 2.0f);
  EXPECT_EQ(d.safeTop + d.safeLeft + d.safeBottom + d.safeRight, 0.0f);
}

TEST_F(DeviceTest, TheEnvironmentsLocaleIsReadWhenSdlHasNone) {
  std::string withLang, withC;
  {
    EnvVar lcAll("LC_ALL", nullptr), lcMessages("LC_MESSAGES", nullptr), language("LANGUAGE", nullptr);
    EnvVar lang("LANG", "it_IT.UTF-8");
    withLang = platform::preferredLanguage();
    // Set directly while the guards are still in scope. "C" names no language, so the second
    // reading falls back to English.
    setenv("LANG", "C", 1);
    withC = platform::preferredLanguage();
  }
  EXPECT_EQ(withLang, "it");
  EXPECT_EQ(withC, "en");
}

}  // namespace
}  // namespace platformtest
