/*
 * Checks when the local ad network asks for consent, how an answer is reported and that it is
 * remembered. Tests follow the fixture's order: Start with settings and a culture, Initialize with
 * a consent mode, then some frames, because completion comes from the frame step. Completions
 * collect in consent_ as "granted", "denied" or "not-required", and a prompt is recognised by the
 * number of root objects that carry its name. Two tables cover the region taken from a culture and
 * the decision to prompt; the remaining tests cover answers, blocked taps and a restart.
 */
#include "engine/services/AdConsent.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "AdTestSupport.h"
#include "engine/services/AdViews.h"

namespace {

using engine::ConsentPromptMode;
using testing_support::AdNetworkFixture;

struct RegionCase {
  const char* culture;
  const char* region;
};
// GoogleTest finds this by argument type and uses it to describe the parameter in its output;
// without it a struct is shown as raw bytes.
void PrintTo(const RegionCase& c, std::ostream* os) { *os << '"' << c.culture << '"'; }

class ConsentRegionOfCulture : public ::testing::TestWithParam<RegionCase> {};

TEST_P(ConsentRegionOfCulture, TakesTheRegionSubtag) {
  const RegionCase& c = GetParam();
  EXPECT_EQ(engine::RegionOfCulture(c.culture), c.region)
      << "expected region \"" << c.region << "\" for \"" << c.culture << "\", got \""
      << engine::RegionOfCulture(c.culture) << "\"";
}

// Beyond the plain language-REGION form: an underscore separates as well and lower case is raised
// ("en_gb"), a script between language and region is passed over ("sr-Latn-RS"), three digits are
// a region too ("es-419"), and a script alone is none ("zh-Hant").
INSTANTIATE_TEST_SUITE_P(Cultures, ConsentRegionOfCulture,
                         ::testing::Values(RegionCase{"de-DE", "DE"}, RegionCase{"en-GB", "GB"},
                                           RegionCase{"de-CH", "CH"}, RegionCase{"ko-KR", "KR"}, RegionCase{"ko", ""},
                                           RegionCase{"", ""}, RegionCase{"en_gb", "GB"},
                                           RegionCase{"sr-Latn-RS", "RS"}, RegionCase{"es-419", "419"},
                                           RegionCase{"zh-Hant", ""}));

struct PromptCase {
  const char* culture;
  ConsentPromptMode mode;
  bool prompt;
};
void PrintTo(const PromptCase& c, std::ostream* os) {
  *os << '"' << c.culture << "\" mode " << static_cast<int>(c.mode);
}

class ConsentPromptTable : public AdNetworkFixture, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(ConsentPromptTable, PromptsOnlyWhereTheRegionOrTheSettingAsks) {
  const PromptCase& c = GetParam();
  engine::AdNetworkSettings settings;
  settings.consentPrompt = c.mode;
  Start(settings, c.culture);
  Initialize(engine::AdConsentMode::LocationBased);
  Frames(2);
  // Exactly one, so a second prompt on top of the first would fail as well.
  const bool shown = RootsNamed(engine::adviews::kConsentName) == 1;
  EXPECT_EQ(shown, c.prompt) << "expected " << (c.prompt ? "a prompt" : "no prompt") << " for \"" << c.culture
                             << "\", got " << (shown ? "one" : "none");
  if (c.prompt) {
    EXPECT_TRUE(consent_.empty()) << "expected consent to wait for the answer, got " << consent_.size() << " calls";
  } else {
    // Where no prompt is due, consent still completes, so a caller that waits for it is not left
    // hanging.
    ASSERT_EQ(consent_.size(), 1u);
    EXPECT_EQ(consent_[0], "not-required");
  }
}

// ByRegion prompts for some regions outside the European Union too, such as GB, CH and IS, and not
// when the culture names no region ("ko"). The last two rows show the setting overruling the
// region in both directions.
INSTANTIATE_TEST_SUITE_P(Cultures, ConsentPromptTable,
                         ::testing::Values(PromptCase{"de-DE", ConsentPromptMode::ByRegion, true},
                                           PromptCase{"fr-FR", ConsentPromptMode::ByRegion, true},
                                           PromptCase{"en-GB", ConsentPromptMode::ByRegion, true},
                                           PromptCase{"de-CH", ConsentPromptMode::ByRegion, true},
                                           PromptCase{"is-IS", ConsentPromptMode::ByRegion, true},
                                           PromptCase{"en-US", ConsentPromptMode::ByRegion, false},
                                           PromptCase{"ko-KR", ConsentPromptMode::ByRegion, false},
                                           PromptCase{"ko", ConsentPromptMode::ByRegion, false},
                                           PromptCase{"", ConsentPromptMode::ByRegion, false},
                                           PromptCase{"en-US", ConsentPromptMode::Always, true},
                                           PromptCase{"de-DE", ConsentPromptMode::Never, false}));

class ConsentTest : public AdNetworkFixture {};

TEST_F(ConsentTest, WithoutTheLocationBasedModeNoOneIsAsked) {
  // The culture and settings are ones that do prompt in the location-based mode, so the mode alone
  // makes the difference here.
  Start({}, "de-DE");
  Initialize(engine::AdConsentMode::None);
  Frames(2);
  EXPECT_EQ(RootsNamed(engine::adviews::kConsentName), 0);
  ASSERT_EQ(consent_.size(), 1u);
  EXPECT_EQ(consent_[0], "not-required");
}

TEST_F(ConsentTest, CompletionArrivesFromTheFrameStepNotFromInitialize) {
  // Relies on Start's defaults raising no prompt: with one up, consent would wait for an answer
  // and the count after two frames would be 0.
  Start();
  Initialize(engine::AdConsentMode::LocationBased);
  EXPECT_TRUE(consent_.empty()) << "expected no callback inside Initialize";
  Frames(2);
  EXPECT_EQ(consent_.size(), 1u) << "expected exactly one callback, got " << consent_.size();
  // More frames show that a completion is delivered once and not repeated on later steps.
  Frames(5);
  EXPECT_EQ(consent_.size(), 1u) << "expected exactly one callback, got " << consent_.size();
}

struct AnswerCase {
  const char* button;
  const char* state;
};
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.button; }

class ConsentAnswerTable : public AdNetworkFixture, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ConsentAnswerTable, AnswerCompletesConsentAndIsRemembered) {
  const AnswerCase& c = GetParam();
  Start({}, "fr-FR");
  Initialize(engine::AdConsentMode::LocationBased);
  Frames(2);
  Tap(std::string(engine::adviews::kConsentName) + "/Panel/" + c.button);
  ASSERT_EQ(consent_.size(), 1u) << "expected the answer to complete consent";
  EXPECT_EQ(consent_[0], c.state);
  // The stored value is the same word the callback gets, which lets a later start report it
  // without asking.
  EXPECT_EQ(engine_->prefs().GetString(engine::LocalAdNetwork::kConsentKey), c.state);
  // The answer counts at once, but the prompt leaves the scene only with the next frame.
  Frames(1);
  EXPECT_EQ(RootsNamed(engine::adviews::kConsentName), 0) << "expected the prompt to go after the answer";
}

INSTANTIATE_TEST_SUITE_P(Answers, ConsentAnswerTable,
                         ::testing::Values(AnswerCase{"Accept", "granted"}, AnswerCase{"Decline", "denied"}));

TEST_F(ConsentTest, OneAnswerCompletesEveryInitialisationWaitingForIt) {
  Start({}, "de-DE");
  Initialize(engine::AdConsentMode::LocationBased);
  Frames(1);
  // The second call arrives while the first still waits. It joins the open prompt, and the single
  // answer then completes both.
  Initialize(engine::AdConsentMode::LocationBased);
  Frames(2);
  EXPECT_EQ(RootsNamed(engine::adviews::kConsentName), 1) << "expected one prompt for both";
  Tap(std::string(engine::adviews::kConsentName) + "/Panel/Accept");
  EXPECT_EQ(consent_, (std::vector<std::string>{"granted", "granted"}));
}

TEST_F(ConsentTest, PromptTakesTheTapsMeantForTheGame) {
  Start({}, "de-DE");
  Initialize(engine::AdConsentMode::LocationBased);
  Frames(2);
  // Both points lie beside the buttons, one near the top and one in the bottom left corner, so
  // they would reach the game if the prompt did not cover the whole screen.
  TapAt({360, 200});
  TapAt({30, 1250});
  EXPECT_EQ(gameTaps_, 0) << "expected the prompt to block the game, got " << gameTaps_ << " game taps";
  EXPECT_TRUE(consent_.empty()) << "expected a tap beside the buttons not to answer";
  Tap(std::string(engine::adviews::kConsentName) + "/Panel/Accept");
  // Without this frame the answered prompt could still be in the scene and catch the next tap.
  Frames(1);
  TapAt({360, 200});
  EXPECT_EQ(gameTaps_, 1) << "expected the game to take taps once the prompt is gone";
}

TEST_F(ConsentTest, AnsweredOnceNeverAgainAcrossARestartWithTheSameDataFolder) {
  Start({}, "de-DE");
  Initialize(engine::AdConsentMode::LocationBased);
  Frames(2);
  Tap(std::string(engine::adviews::kConsentName) + "/Panel/Decline");
  ASSERT_EQ(consent_, std::vector<std::string>{"denied"});

  // A copy, so it outlives the engine it came from and leads the new one to the same data folder.
  engine::EngineConfig config = engine_->config();
  config.culture = "de-DE";
  // The old engine is destroyed first; assigning straight away would build the new one while the
  // old one still exists.
  engine_.reset();
  engine_ = std::make_unique<engine::Engine>(config);
  ASSERT_TRUE(engine_->prefs().Load());
  // Scene registrations went with the old engine, so the new one needs its own before a scene can
  // load.
  engine_->scenes().Register("Empty", [](engine::Scene&) {});
  engine_->scenes().LoadSceneNow("Empty");
  engine::AdNetworkSettings settings;
  // The setting that prompts whatever the region, so only the stored answer can keep the prompt
  // away.
  settings.consentPrompt = ConsentPromptMode::Always;
  Install(settings);
  // consent_ belongs to the fixture and still holds the answer from before the restart.
  consent_.clear();
  Initialize(engine::AdConsentMode::LocationBased);
  Frames(2);
  EXPECT_EQ(RootsNamed(engine::adviews::kConsentName), 0) << "expected no second prompt after an answer";
  EXPECT_EQ(consent_, std::vector<std::string>{"denied"});
}

}  // namespace
