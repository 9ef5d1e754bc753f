#include "engine/platform/device.h"

#include "fixture.h"

namespace platformtest {
namespace {

TEST(DeviceLanguage, TheLanguageOfALocaleNameIsItsTwoLetterCodeInLowerCase) {
  struct Case {
    const char* locale;
    const char* language;
  };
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
  const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  for (const char* v : vars) {
    const char* cur = std::getenv(v);
    saved.emplace_back(v, cur ? std::optional<std::string>(cur) : std::nullopt);
    unsetenv(v);
  }
  setenv("LANG", "it_IT.UTF-8", 1);
  std::string withLang = platform::preferredLanguage();
  setenv("LANG", "C", 1);
  std::string withC = platform::preferredLanguage();
  for (auto& [name, value] : saved) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  EXPECT_EQ(withLang, "it");
  EXPECT_EQ(withC, "en");
}

}  // namespace
}  // namespace platformtest
