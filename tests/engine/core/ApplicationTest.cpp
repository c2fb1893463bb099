/*
 * Covers the parts of Application that depend on its surroundings: turning POSIX locale names and
 * variables into a culture, deciding which addresses may be opened, and keeping the facts given at
 * construction. Locale cases call static functions, with a fixture that shields the process
 * environment. Address cases build an Application, usually attach a FakePlatform that records
 * requests, and use LogCapture to count warnings. An address is therefore judged by four things
 * that must agree: the returned value, the application's list, the platform's list and the log.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "support/FakePlatform.h"
#include "support/LogCapture.h"

using engine::Application;

namespace {

struct CultureCase {
  const char* locale;
  const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CultureCase. Without it a parameter would be printed as raw bytes.
void PrintTo(const CultureCase& c, std::ostream* os) { *os << '"' << c.locale << '"'; }

class CultureFromLocaleNameTest : public ::testing::TestWithParam<CultureCase> {};

TEST_P(CultureFromLocaleNameTest, MapsToLanguageAndRegion) {
  const CultureCase& c = GetParam();
  EXPECT_EQ(Application::CultureFromLocaleName(c.locale), c.expected)
      << "expected \"" << c.expected << "\" for locale \"" << c.locale << "\"";
}

// The encoding after a dot and the modifier after @ are dropped, and letter case is normalised:
// "EN_us" gives "en-US". A region is two letters or three digits; "en_USA" has neither, so the
// language stands alone. Without a language made of letters, as in "12_34" or "_US", the result is
// empty, as it is for "C" and "POSIX", which name no language.
INSTANTIATE_TEST_SUITE_P(
    Locales, CultureFromLocaleNameTest,
    ::testing::Values(CultureCase{"ko_KR.UTF-8", "ko-KR"}, CultureCase{"en_US", "en-US"}, CultureCase{"de", "de"},
                      CultureCase{"C", ""}, CultureCase{"POSIX", ""}, CultureCase{"", ""}, CultureCase{"C.UTF-8", ""},
                      CultureCase{"sr_RS@latin", "sr-RS"}, CultureCase{"de_DE.ISO-8859-1@euro", "de-DE"},
                      CultureCase{"ja_JP.eucJP", "ja-JP"}, CultureCase{"fr.UTF-8", "fr"}, CultureCase{"EN_us", "en-US"},
                      CultureCase{"pt-BR", "pt-BR"}, CultureCase{"es_419", "es-419"}, CultureCase{"fil_PH", "fil-PH"},
                      CultureCase{"en_USA", "en"}, CultureCase{"12_34", ""}, CultureCase{"_US", ""}));

TEST(CanonicalCultureTest, WritesAGivenCultureInTheEngineForm) {
  // Unlike the table above, this one includes a script: in "sr_latn_rs" the language goes to lower
  // case, the script gets one capital and the region goes to upper case, giving "sr-Latn-RS".
  const CultureCase cases[] = {
      {"ko_KR", "ko-KR"}, {"KO-kr", "ko-KR"},           {"ko", "ko"},         {"KO", "ko"}, {"ko_KR.UTF-8", "ko-KR"},
      {"en-US", "en-US"}, {"sr_latn_rs", "sr-Latn-RS"}, {"es_419", "es-419"}, {"", ""},
  };
  for (const CultureCase& c : cases) {
    const std::string got = Application::CanonicalCulture(c.locale);
    EXPECT_EQ(got, c.expected) << "\"" << c.locale << "\": expected \"" << c.expected << "\", got \"" << got << "\"";
  }
}

// Sets the locale variables for one test and puts the previous ones back.
class CultureFromEnvironmentTest : public ::testing::Test {
 protected:
  static constexpr const char* kVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

  void SetUp() override {
    for (const char* name : kVariables) {
      // The value is copied into a string because the pointer from getenv may not outlive a later
      // setenv or unsetenv of the same name.
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  // GoogleTest runs this after a failed assertion as well, so later tests in the process see the
  // environment they started with.
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  // Null removes the variable and "" sets it to nothing. The two are distinct states of the
  // environment, and the cases need both.
  static void Set(const char* name, const char* value) {
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }

  // An empty optional marks a variable that was unset, so TearDown can remove it rather than leave
  // it set to "".
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(CultureFromEnvironmentTest, TakesTheFirstNonEmptyVariable) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* expected;
  };
  // Unset and empty variables are both passed over, but "C" is a value: in LC_ALL it ends the
  // search and gives an empty culture, although LC_MESSAGES holds de_DE.
  const Case cases[] = {
      {"ko_KR.UTF-8", "de_DE", "fr_FR", "ko-KR"},
      {"", "de_DE.UTF-8", "fr_FR", "de-DE"},
      {nullptr, "de_DE.UTF-8", "fr_FR", "de-DE"},
      {"", "", "fr_FR.UTF-8", "fr-FR"},
      {nullptr, nullptr, "sr_RS@latin", "sr-RS"},
      {"C", "de_DE", "fr_FR", ""},
      {nullptr, nullptr, nullptr, ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    // All three are written for each case, so no value is left over from the one before.
    Set("LC_ALL", c.lcAll);
    Set("LC_MESSAGES", c.lcMessages);
    Set("LANG", c.lang);
    std::string got = Application::CultureFromEnvironment();
    // Null pointers are replaced by <unset> because streaming a null char pointer is undefined.
    EXPECT_EQ(got, c.expected) << "LC_ALL=" << (c.lcAll ? c.lcAll : "<unset>")
                               << " LC_MESSAGES=" << (c.lcMessages ? c.lcMessages : "<unset>")
                               << " LANG=" << (c.lang ? c.lang : "<unset>") << ": expected \"" << c.expected
                               << "\", got \"" << got << "\"";
  }
}

using testing_support::FakePlatform;
using testing_support::LogCapture;

// The address is a std::string and not a char pointer so that the Nul case can carry a zero byte
// in its middle. The name becomes part of the test's name, which limits it to letters, digits and
// underscores.
struct UrlCase {
  const char* name;
  std::string url;
  bool accepted;
};

void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.name; }

class OpenUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(OpenUrlTest, AcceptsOnlyAbsoluteHttpAddresses) {
  const UrlCase& c = GetParam();
  // Must exist before OpenURL runs, as the warnings are counted from it at the end.
  LogCapture log;
  FakePlatform platform;
  Application app("1.0", "Veyrin", "en-US");
  // The application is given a pointer, so the platform is declared first and thereby outlives it.
  app.SetPlatform(&platform);

  const bool result = app.OpenURL(c.url);
  EXPECT_EQ(result, c.accepted) << "expected " << (c.accepted ? "accepted" : "refused") << " for \"" << c.url
                                << "\", got " << (result ? "accepted" : "refused");
  const std::vector<std::string> expectedOpened =
      c.accepted ? std::vector<std::string>{c.url} : std::vector<std::string>{};
  EXPECT_EQ(app.openedUrls(), expectedOpened);
  EXPECT_EQ(platform.openedUrls, expectedOpened) << "expected the platform to be asked only for accepted addresses";
  EXPECT_EQ(log.warnings().size(), c.accepted ? 0u : 1u)
      << "expected " << (c.accepted ? "no warning" : "one warning") << ", got " << log.warnings().size();
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, OpenUrlTest,
    ::testing::Values(
        UrlCase{"Https", "https://example.com/a?b=c#d", true}, UrlCase{"Http", "http://example.com", true},
        UrlCase{"UpperCaseScheme", "HTTPS://EXAMPLE.COM/x", true},
        UrlCase{"MixedCaseScheme", "hTTp://example.com/", true}, UrlCase{"Port", "https://example.com:8443/path", true},
        UrlCase{"UserInfo", "https://user@example.com/", true}, UrlCase{"Ipv6", "http://[::1]:8080/", true},
        UrlCase{"PercentEncoded", "https://example.com/a%20b", true},
        UrlCase{"JavaScript", "javascript:alert(1)", false}, UrlCase{"File", "file:///etc/passwd", false},
        UrlCase{"Ftp", "ftp://example.com/", false}, UrlCase{"Relative", "/relative/path", false},
        UrlCase{"SchemeRelative", "//example.com/", false}, UrlCase{"NoSlashes", "http:example.com", false},
        UrlCase{"Empty", "", false}, UrlCase{"HttpOnly", "http://", false}, UrlCase{"HttpsOnly", "https://", false},
        UrlCase{"PathWithoutHost", "https:///path", false}, UrlCase{"PortWithoutHost", "http://:80/", false},
        UrlCase{"UserWithoutHost", "http://user@/", false}, UrlCase{"BadPort", "http://example.com:http/", false},
        UrlCase{"Space", "https://example.com/a b", false}, UrlCase{"LeadingSpace", " https://example.com/", false},
        UrlCase{"Newline", "https://example.com/\nSet-Cookie: x", false},
        UrlCase{"Tab", "https://example.com/\t", false},
        UrlCase{"Nul", std::string("https://example.com/") + '\0' + "x", false},
        UrlCase{"Delete", "https://example.com/\x7f", false},
        UrlCase{"Quote", "https://example.com/\"onmouseover", false},
        UrlCase{"NonAscii", "https://example.com/\xed\x95\x9c", false},
        UrlCase{"BadPercent", "https://example.com/%zz", false}, UrlCase{"UnclosedIpv6", "http://[::1/", false}),
    [](const ::testing::TestParamInfo<UrlCase>& test_info) { return std::string(test_info.param.name); });

TEST(OpenUrl, WorksWithoutAPlatformAndKeepsOrder) {
  LogCapture log;
  Application app("1.0", "Veyrin", "");
  // With no platform attached, an acceptable address still counts as opened and is recorded; the
  // refused one in between leaves no gap or entry in the list.
  EXPECT_TRUE(app.OpenURL("https://a.example/"));
  EXPECT_FALSE(app.OpenURL("mailto:x@y.z"));
  EXPECT_TRUE(app.OpenURL("http://b.example/"));
  EXPECT_EQ(app.openedUrls(), (std::vector<std::string>{"https://a.example/", "http://b.example/"}));
}

TEST(OpenUrl, AllowedAddressesOpenExactlyAndNothingBesideThem) {
  LogCapture log;
  FakePlatform platform;
  Application app("1.0", "Veyrin", "");
  app.SetPlatform(&platform);
  const std::string page = "file:///usr/share/veyrin/assets/Docs/privacy.html";
  // AllowAddress lets through schemes that OpenURL otherwise refuses, but just for this exact
  // string.
  app.AllowAddress(page);
  app.AllowAddress("appstream://com.example.veyrin");
  EXPECT_TRUE(app.OpenURL(page));
  EXPECT_TRUE(app.OpenURL("appstream://com.example.veyrin"));
  // Near misses of the allowed page: a neighbour in the same folder, an added fragment, a path
  // climbing out of it, another letter case in the scheme, and one character too few. Comparing by
  // prefix or ignoring case would let some of them through. The seven entries here account for the
  // seven warnings expected below.
  for (const std::string& other :
       {std::string("file:///usr/share/veyrin/assets/Docs/terms.html"), page + "#top", page + "/../../../../etc/passwd",
        std::string("FILE:///usr/share/veyrin/assets/Docs/privacy.html"), page.substr(0, page.size() - 1),
        std::string("file:///etc/passwd"), std::string("appstream://org.other.app")})
    EXPECT_FALSE(app.OpenURL(other)) << "expected \"" << other << "\" refused";
  EXPECT_EQ(platform.openedUrls, (std::vector<std::string>{page, "appstream://com.example.veyrin"}));
  EXPECT_EQ(log.warnings().size(), 7u) << "expected a warning per refusal, got " << log.warnings().size();
}

TEST(OpenUrl, ReportsWhenThePlatformCannotOpen) {
  LogCapture log;
  FakePlatform platform;
  // The fake still notes the request but reports failure, which separates an address that was
  // refused from one that was passed on and could not be opened.
  platform.opensUrls = false;
  Application app("1.0", "Veyrin", "");
  app.SetPlatform(&platform);
  EXPECT_FALSE(app.OpenURL("https://example.com/")) << "expected the platform's failure to be returned";
  EXPECT_EQ(platform.openedUrls, std::vector<std::string>{"https://example.com/"});
  EXPECT_EQ(log.warnings().size(), 1u) << "expected one warning, got " << log.warnings().size();
}

TEST(OpenUrl, RefusalWarningNamesTheAddressWithControlsEscaped) {
  LogCapture log;
  Application app("1.0", "Veyrin", "");
  // The trailing newline would otherwise start a new line in the log, letting an address pose as a
  // log entry of its own; it must appear as the four characters \x0A.
  app.OpenURL("file:///etc/passwd\n");
  ASSERT_EQ(log.warnings().size(), 1u);
  const std::string& w = log.warnings()[0];
  EXPECT_NE(w.find("file:///etc/passwd\\x0A"), std::string::npos) << "expected the escaped address, got: " << w;
  EXPECT_EQ(w.find('\n'), std::string::npos) << "expected no raw newline in the warning, got: " << w;
}

TEST(ApplicationFacts, KeepsConstructorValuesAndQuitRequest) {
  Application app("2.3.4", "Veyrin", "ko-KR");
  EXPECT_EQ(app.version(), "2.3.4");
  EXPECT_EQ(app.productName(), "Veyrin");
  EXPECT_EQ(app.culture(), "ko-KR");
  app.SetCulture("en-US");
  EXPECT_EQ(app.culture(), "en-US");
  EXPECT_FALSE(app.quitRequested());
  // Quit records a request and returns; the process goes on, and the flag is what the test can
  // observe.
  app.Quit();
  EXPECT_TRUE(app.quitRequested());
}

}  // namespace
