/*
 * Checks how a locale, given as a language and a country, becomes a culture name such as ko-KR. A
 * table drives the conversion directly, with no environment involved. The fixture tests go through
 * the process environment instead: the variables are cleared before each test, the test sets the
 * one it needs, and the old values return afterwards.
 */
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/sdl/SdlLocale.h"

namespace {

struct LocaleCase {
  const char* language;
  const char* country;
  const char* expected;
};

TEST(CultureFromSdlLocale, MapsLanguageAndCountryToTheCultureForm) {
  // Letter case is normalised, KO with kr giving ko-KR, and a region may be digits, as in es-419.
  // Without a usable language the result is empty, even when a country is given.
  const LocaleCase cases[] = {
      {"ko", "KR", "ko-KR"}, {"ko", "", "ko"},      {"KO", "kr", "ko-KR"},   {"en", "US", "en-US"},
      {"en", "", "en"},      {"de", "AT", "de-AT"}, {"es", "419", "es-419"}, {"fil", "PH", "fil-PH"},
      {"C", "", ""},         {"", "", ""},          {"", "KR", ""},          {"12", "KR", ""},
  };
  for (const LocaleCase& c : cases) {
    const std::string got = engine::CultureFromSdlLocale(c.language, c.country);
    EXPECT_EQ(got, c.expected) << "language \"" << c.language << "\", country \"" << c.country << "\": expected \""
                               << c.expected << "\", got \"" << got << "\"";
  }
}

// Sets the locale variables SDL reads for one test and puts the previous ones back.
class PreferredCultureTest : public ::testing::Test {
 protected:
  static constexpr const char* kVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  void SetUp() override {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      // The value is copied before unsetenv, which may invalidate getenv's pointer. An empty
      // optional marks a variable that was unset, as distinct from one set to an empty string.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(PreferredCultureTest, ReadsTheLanguageList) {
  ::setenv("LANGUAGE", "ko_KR:en_US", 1);
  // The first entry of the colon-separated list wins.
  const std::string got = engine::PreferredCulture();
  EXPECT_EQ(got, "ko-KR") << "LANGUAGE=ko_KR:en_US: got \"" << got << "\"";
}

TEST_F(PreferredCultureTest, ReadsLangWhenThereIsNoList) {
  ::setenv("LANG", "ko_KR.UTF-8", 1);
  const std::string got = engine::PreferredCulture();
  EXPECT_EQ(got, "ko-KR") << "LANG=ko_KR.UTF-8: got \"" << got << "\"";
}

TEST_F(PreferredCultureTest, IsEmptyWithoutAnyLocale) {
  const std::string got = engine::PreferredCulture();
  EXPECT_EQ(got, "") << "no locale variables: got \"" << got << "\"";
}

}  // namespace
