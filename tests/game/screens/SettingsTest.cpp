#include <array>

#include <gtest/gtest.h>

#include "GameApp.h"
#include "data/PlayerSettings.h"
#include "engine/core/ui/UiSystem.h"
#include "frame/MainSceneScript.h"
#include "screens/SettingPanelScript.h"
#include "services/GameLinks.h"
#include "sound/SoundManager.h"
#include "support/GameFixture.h"

namespace {

class SettingsTest : public testing_support::GameFixture {
 protected:
  // Progress so that the lobby, not stage 1, comes up.
  void BootToLobby() {
    ClearedUpTo(1);
    BootThroughTitle();
  }
  SettingPanelScript& settings() {
    return *engine_->scenes().FindPath("Canvas/Setting")->GetComponent<SettingPanelScript>();
  }
  bool Shown(engine::Handle<engine::SceneObject>& o) { return o && o->activeSelf(); }
};

TEST_F(SettingsTest, SwitchesShowTheStoredSettingsAndMutingMusicSilencesItAtOnce) {
  BootToLobby();
  MainSceneScript::i()->EnablePanel("Setting");
  auto& panel = settings();
  EXPECT_TRUE(Shown(panel.goBGMButtons[0]));
  EXPECT_FALSE(Shown(panel.goBGMButtons[1]));
  EXPECT_TRUE(Shown(panel.goSFXButtons[0]));
  EXPECT_EQ(panel.uiVersion->text, "ver " + engine_->application().version());
  panel.goBGMButtons[0]->GetComponent<engine::Button>()->Click();
  EXPECT_TRUE(SoundManager::i()->asBGM->mute) << "the music goes silent at once";
  EXPECT_TRUE(Shown(panel.goBGMButtons[1]));
  EXPECT_FALSE(Shown(panel.goBGMButtons[0]));
  panel.goSFXButtons[0]->GetComponent<engine::Button>()->Click();
  EXPECT_TRUE(SoundManager::i()->IsSfxMute());

  engine_.reset();
  platform_.reset();
  BootToLobby();
  EXPECT_TRUE(SoundManager::i()->IsBgmMute()) << "the settings survive a restart";
  EXPECT_TRUE(SoundManager::i()->asBGM->mute);
  MainSceneScript::i()->EnablePanel("Setting");
  EXPECT_TRUE(Shown(settings().goBGMButtons[1]));
  settings().goBGMButtons[1]->GetComponent<engine::Button>()->Click();
  EXPECT_FALSE(SoundManager::i()->asBGM->mute);
}

TEST_F(SettingsTest, TheComfortSwitchesStartOffTurnOnAndSurviveARestart) {
  struct Comfort {
    const char* name;
    std::array<engine::Handle<engine::SceneObject>, 2> SettingPanelScript::*elements;
    bool (*stored)();
  };
  const Comfort comforts[] = {
      {"reduce motion", &SettingPanelScript::goReduceMotionButtons, &PlayerSettings::ReduceMotion},
      {"larger text", &SettingPanelScript::goLargerTextButtons, &PlayerSettings::LargerText},
      {"relaxed timer", &SettingPanelScript::goRelaxedTimerButtons, &PlayerSettings::RelaxedTimer},
  };
  BootToLobby();
  MainSceneScript::i()->EnablePanel("Setting");
  for (const Comfort& c : comforts) {
    auto& elements = settings().*c.elements;
    EXPECT_FALSE(Shown(elements[0])) << c.name << " starts off";
    ASSERT_TRUE(Shown(elements[1])) << c.name;
    elements[1]->GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(c.stored()) << c.name << " is on once its Off is tapped";
    EXPECT_TRUE(Shown(elements[0])) << c.name;
    EXPECT_FALSE(Shown(elements[1])) << c.name;
  }
  EXPECT_FLOAT_EQ(engine_->ui().textScale(), PlayerSettings::kLargerTextScale) << "larger text applies at once";
  engine_.reset();
  platform_.reset();
  BootToLobby();
  EXPECT_FLOAT_EQ(engine_->ui().textScale(), PlayerSettings::kLargerTextScale) << "and again at the next start";
  MainSceneScript::i()->EnablePanel("Setting");
  for (const Comfort& c : comforts) {
    EXPECT_TRUE(c.stored()) << c.name << " survives a restart";
    auto& elements = settings().*c.elements;
    ASSERT_TRUE(Shown(elements[0])) << c.name;
    elements[0]->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(c.stored()) << c.name << " is off once its On is tapped";
  }
  EXPECT_FLOAT_EQ(engine_->ui().textScale(), 1.f);
}

TEST_F(SettingsTest, LinksOpenTheirAddressesAndBackReturnsToTheLobby) {
  BootToLobby();
  MainSceneScript::i()->EnablePanel("Setting");
  settings().DoOnClickPrivacyPolicy();
  settings().DoOnClickTermsOfService();
  settings().DoOnClickReview();
  EXPECT_EQ(engine_->application().openedUrls(),
            (std::vector<std::string>{GameLinks::kPrivacyPolicy, GameLinks::kTermsOfService, GameLinks::kStorePage}));
  engine_->ui().Inject({engine::InputKind::BackKey, {}});
  Frames(1);
  EXPECT_FALSE(settings().object().activeSelf());
  EXPECT_TRUE(MainSceneScript::i()->GetPanel("Main")->object().activeSelf());
}

}  // namespace
