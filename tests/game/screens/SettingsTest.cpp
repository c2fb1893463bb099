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
#include "support/RecordingComfort.h"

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

TEST_F(SettingsTest, TheVibrationSwitchIsThereOnlyWhereTheDeviceVibratesStartsOnAndSurvivesARestart) {
  ClearedUpTo(1);
  testing_support::InstallRecordingComfort(false);
  BootThroughTitle();
  EXPECT_FALSE(settings().goVibrationButtons[0] || settings().goVibrationButtons[1]);
  EXPECT_EQ(engine_->scenes().FindPath("Canvas/Setting/Card/Vibration"), nullptr)
      << "expected no vibration switch where the device cannot vibrate";
  engine_.reset();
  platform_.reset();

  ClearedUpTo(1);
  testing_support::InstallRecordingComfort(true);
  BootThroughTitle();
  MainSceneScript::i()->EnablePanel("Setting");
  auto& elements = settings().goVibrationButtons;
  EXPECT_TRUE(PlayerSettings::Vibration()) << "vibration starts on";
  ASSERT_TRUE(Shown(elements[0]));
  EXPECT_FALSE(Shown(elements[1]));
  elements[0]->GetComponent<engine::Button>()->Click();
  EXPECT_FALSE(PlayerSettings::Vibration()) << "and is off once its On is tapped";
  EXPECT_TRUE(Shown(elements[1]));
  engine_.reset();
  platform_.reset();

  ClearedUpTo(1);
  testing_support::InstallRecordingComfort(true);
  BootThroughTitle();
  MainSceneScript::i()->EnablePanel("Setting");
  EXPECT_FALSE(PlayerSettings::Vibration()) << "off survives a restart";
  EXPECT_TRUE(Shown(settings().goVibrationButtons[1]));
}

// Every row, link and button of the panel lies inside its card, clear of the others, with five
// switches as with six.
TEST_F(SettingsTest, ThePanelFitsItsCardWithAndWithoutTheVibrationSwitch) {
  for (const bool vibrates : {false, true}) {
    SCOPED_TRACE(vibrates ? "six switches" : "five switches");
    ClearedUpTo(1);
    testing_support::InstallRecordingComfort(vibrates);
    BootThroughTitle();
    MainSceneScript::i()->EnablePanel("Setting");
    Wait(1);  // the card has grown in
    const engine::SceneObject& card = *engine_->scenes().FindPath("Canvas/Setting/Card");
    const engine::RectF frame = card.WorldRect();
    std::vector<const engine::SceneObject*> parts;
    for (const auto& child : card.children())
      if (child->activeSelf()) parts.push_back(child.get());
    EXPECT_EQ(parts.size(), vibrates ? 13u : 12u) << "title, version, switches, three links, how to play and back";
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const engine::RectF r = parts[i]->WorldRect();
      EXPECT_TRUE(r.x >= frame.x && r.y >= frame.y && r.x + r.w <= frame.x + frame.w && r.y + r.h <= frame.y + frame.h)
          << "expected " << parts[i]->name() << " inside the card, got it at y " << r.y << " to " << r.y + r.h << " of "
          << frame.y << " to " << frame.y + frame.h;
      for (std::size_t j = i + 1; j < parts.size(); ++j) {
        const engine::RectF o = parts[j]->WorldRect();
        const bool apart = r.x + r.w <= o.x || o.x + o.w <= r.x || r.y + r.h <= o.y || o.y + o.h <= r.y;
        EXPECT_TRUE(apart) << "expected " << parts[i]->name() << " clear of " << parts[j]->name() << ", got y " << r.y
                           << " to " << r.y + r.h << " against " << o.y << " to " << o.y + o.h;
      }
    }
    engine_.reset();
    platform_.reset();
  }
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
