/*
 * Exercises the settings panel through its own buttons and handlers, and checks that what they
 * change is applied at once and kept. Each switch is a pair of elements, On at index 0 and Off at
 * index 1, of which one is shown; clicking the one shown flips the setting. Restarts are made by
 * dropping the engine and then the platform and booting again, so that a value seen afterwards
 * must come from storage. The remaining tests measure the panel's layout and follow its links down
 * to the page files they name.
 */
#include <array>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "GameApp.h"
#include "data/PlayerSettings.h"
#include "engine/core/ui/UiSystem.h"
#include "frame/MainSceneScript.h"
#include "screens/SettingPanelScript.h"
#include "services/GameLinks.h"
#include "sound/SoundManager.h"
#include "support/FileText.h"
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
  // Looks the panel up on each call, because a restart destroys the old one along with any
  // reference to it. The result is dereferenced unchecked, so the game must have been booted.
  SettingPanelScript& settings() {
    return *engine_->scenes().FindPath("Canvas/Setting")->GetComponent<SettingPanelScript>();
  }
  // An empty handle counts as not shown. activeSelf reads the element's own flag, so the answer
  // does not depend on whether the panel around it is open.
  bool Shown(engine::Handle<engine::SceneObject>& o) { return o && o->activeSelf(); }
};

TEST_F(SettingsTest, SwitchesShowTheStoredSettingsAndMutingMusicSilencesItAtOnce) {
  BootToLobby();
  MainSceneScript::i()->EnablePanel("Setting");
  auto& panel = settings();
  // Music starts on: the On element is showing and the Off element is hidden.
  EXPECT_TRUE(Shown(panel.goBGMButtons[0]));
  EXPECT_FALSE(Shown(panel.goBGMButtons[1]));
  EXPECT_TRUE(Shown(panel.goSFXButtons[0]));
  EXPECT_EQ(panel.uiVersion->text, "ver " + engine_->application().version());
  // Clicking the On element turns the music off.
  panel.goBGMButtons[0]->GetComponent<engine::Button>()->Click();
  EXPECT_TRUE(SoundManager::i()->asBGM->mute) << "the music goes silent at once";
  EXPECT_TRUE(Shown(panel.goBGMButtons[1]));
  EXPECT_FALSE(Shown(panel.goBGMButtons[0]));
  panel.goSFXButtons[0]->GetComponent<engine::Button>()->Click();
  EXPECT_TRUE(SoundManager::i()->IsSfxMute());

  // The engine goes first, as it runs on the platform. Nothing held in memory is left for the
  // checks below to lean on.
  engine_.reset();
  platform_.reset();
  BootToLobby();
  EXPECT_TRUE(SoundManager::i()->IsBgmMute()) << "the settings survive a restart";
  EXPECT_TRUE(SoundManager::i()->asBGM->mute);
  MainSceneScript::i()->EnablePanel("Setting");
  EXPECT_TRUE(Shown(settings().goBGMButtons[1]));
  // Clicks the Off element, which unmutes, so the switch is shown to work in both directions after
  // a restart.
  settings().goBGMButtons[1]->GetComponent<engine::Button>()->Click();
  EXPECT_FALSE(SoundManager::i()->asBGM->mute);
}

TEST_F(SettingsTest, TheComfortSwitchesStartOffTurnOnAndSurviveARestart) {
  // Pairs a switch with its stored value. The member pointer names the field without tying it to
  // one panel, so the same table serves the panels before and after the restart.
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
    // Applies the member pointer to the panel of the current engine. The reference is good until
    // that engine is reset.
    auto& elements = settings().*c.elements;
    EXPECT_FALSE(Shown(elements[0])) << c.name << " starts off";
    // Fatal, because the next line clicks this element.
    ASSERT_TRUE(Shown(elements[1])) << c.name;
    elements[1]->GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(c.stored()) << c.name << " is on once its Off is tapped";
    EXPECT_TRUE(Shown(elements[0])) << c.name;
    EXPECT_FALSE(Shown(elements[1])) << c.name;
  }
  // The stored flag alone would not show that the interface took it up, so the live scale is read
  // as well.
  EXPECT_FLOAT_EQ(engine_->ui().textScale(), PlayerSettings::kLargerTextScale) << "larger text applies at once";
  engine_.reset();
  platform_.reset();
  // The scale is checked before the panel is opened, so it must have been applied by the boot
  // itself.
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
  // Turning larger text off brings the scale back to 1 without a restart.
  EXPECT_FLOAT_EQ(engine_->ui().textScale(), 1.f);
}

TEST_F(SettingsTest, TheVibrationSwitchIsThereOnlyWhereTheDeviceVibratesStartsOnAndSurvivesARestart) {
  ClearedUpTo(1);
  // Installed before the boot, so that the game finds a device that cannot vibrate when the panel
  // is built.
  testing_support::InstallRecordingComfort(false);
  BootThroughTitle();
  // Both handles stay empty: the switch is never made, not merely hidden.
  EXPECT_FALSE(settings().goVibrationButtons[0] || settings().goVibrationButtons[1]);
  EXPECT_EQ(engine_->scenes().FindPath("Canvas/Setting/Card/Vibration"), nullptr)
      << "expected no vibration switch where the device cannot vibrate";
  engine_.reset();
  platform_.reset();

  // A new start with a device that can vibrate, where the switch has to be there.
  ClearedUpTo(1);
  testing_support::InstallRecordingComfort(true);
  BootThroughTitle();
  MainSceneScript::i()->EnablePanel("Setting");
  // Refers into the running panel, so after the reset below the elements are fetched again through
  // settings().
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
  // The device is installed again for this boot; without one that vibrates there might be no
  // switch to look at.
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
    // Hidden children take up no visible room, so they are neither counted nor measured.
    for (const auto& child : card.children())
      if (child->activeSelf()) parts.push_back(child.get());
    // Title, version, three links, how to play and back make seven; five switches bring that to 12
    // and six to 13.
    EXPECT_EQ(parts.size(), vibrates ? 13u : 12u) << "title, version, switches, three links, how to play and back";
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const engine::RectF r = parts[i]->WorldRect();
      // Compared without tolerance: a part may touch the card's edge but not pass it.
      EXPECT_TRUE(r.x >= frame.x && r.y >= frame.y && r.x + r.w <= frame.x + frame.w && r.y + r.h <= frame.y + frame.h)
          << "expected " << parts[i]->name() << " inside the card, got it at y " << r.y << " to " << r.y + r.h << " of "
          << frame.y << " to " << frame.y + frame.h;
      for (std::size_t j = i + 1; j < parts.size(); ++j) {
        const engine::RectF o = parts[j]->WorldRect();
        // Two rectangles are apart when one ends before the other begins, across or down. Touching
        // counts as apart: a row ending at y 100 and one starting at 100 are fine.
        const bool apart = r.x + r.w <= o.x || o.x + o.w <= r.x || r.y + r.h <= o.y || o.y + o.h <= r.y;
        EXPECT_TRUE(apart) << "expected " << parts[i]->name() << " clear of " << parts[j]->name() << ", got y " << r.y
                           << " to " << r.y + r.h << " against " << o.y << " to " << o.y + o.h;
      }
    }
    // Ends the game inside the loop, so that the second pass boots with its own device setting.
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
  // The addresses are recorded in the order of the calls above, so this comparison checks order as
  // well as content.
  EXPECT_EQ(engine_->application().openedUrls(),
            (std::vector<std::string>{GameLinks::PrivacyPolicy(), GameLinks::TermsOfService(), GameLinks::kStorePage}));
  // The application notes what the game asked for and the platform what got through to it; equal
  // lists mean that no link was dropped between them.
  EXPECT_EQ(platform_->openedUrls(), engine_->application().openedUrls())
      << "expected every link to reach the system, none refused";
  // Back closes the panel, and the lobby beneath is still active.
  engine_->ui().Inject({engine::InputKind::BackKey, {}});
  Frames(1);
  EXPECT_FALSE(settings().object().activeSelf());
  EXPECT_TRUE(MainSceneScript::i()->GetPanel("Main")->object().activeSelf());
}

// The policy pages are the asset folder's own files, addressed so that a browser finds them:
// percent-decoding the address gives the file, and the file is the page written for the game.
TEST_F(SettingsTest, ThePolicyLinksAreTheShippedPagesAndRateOpensTheSoftwareCentre) {
  BootToLobby();
  // Made absolute because a file address carries the full path, while the engine's root may be
  // relative.
  const std::filesystem::path assets = std::filesystem::absolute(engine_->resources().root());
  struct Page {
    std::string address;
    const char* file;
    const char* says;
  };
  for (const Page& page : {Page{GameLinks::PrivacyPolicy(), "privacy.html", "local stand-in"},
                           Page{GameLinks::TermsOfService(), "terms.html", "Terms of service"}}) {
    ASSERT_TRUE(page.address.starts_with("file:///")) << "expected a file:// address, got " << page.address;
    std::string path;
    for (std::size_t i = 7; i < page.address.size(); ++i) {
      // Decodes only when two characters follow the percent sign, so substr has both digits to
      // read.
      if (page.address[i] == '%' && i + 2 < page.address.size()) {
        // For "%20" the two digits read as base 16 give 32, a space. A character beyond ASCII
        // arrives as several such bytes, appended one by one.
        path += static_cast<char>(std::stoi(page.address.substr(i + 1, 2), nullptr, 16));
        // Skips the two digits; the loop's own step then passes the last of the three characters.
        i += 2;
      } else {
        path += page.address[i];
      }
    }
    // Resolves dots in the path as text, without touching the disk, so that the two paths compare
    // equal.
    const std::filesystem::path expected = (assets / "Docs" / page.file).lexically_normal();
    EXPECT_EQ(std::filesystem::path(path), expected) << "expected " << expected << ", got " << path;
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << "expected the page shipped at " << path;
    EXPECT_TRUE(testing_support::Contains(testing_support::ReadAll(path), page.says))
        << "expected " << page.file << " to say \"" << page.says << "\"";
  }
  EXPECT_EQ(std::string(GameLinks::kStorePage), "appstream://com.example.veyrin");
  EXPECT_TRUE(engine_->scenes().FindPath("Canvas/Setting/Card/Review")) << "expected Rate Veyrin on the desktop";
  // Another file beside them, or one reached through them, is still refused.
  for (const std::string& other : {GameLinks::FileAddress((assets / "Docs" / "other.html").lexically_normal()),
                                   GameLinks::PrivacyPolicy() + "/../../BaseTable.json",
                                   GameLinks::PrivacyPolicy() + "?x", std::string("file:///etc/passwd")})
    EXPECT_FALSE(engine_->application().OpenURL(other)) << "expected " << other << " refused";
}

TEST(GameLinksTest, FileAddressesEncodeEveryByteButTheUnreservedAndSlashes) {
  // Letters, dots and slashes stand as they are, so an ordinary path only gains the scheme.
  EXPECT_EQ(GameLinks::FileAddress("/usr/share/veyrin/assets/Docs/privacy.html"),
            "file:///usr/share/veyrin/assets/Docs/privacy.html");
  // A bare # or ? would cut the path short as a fragment or query, and a bare % would read as an
  // escape, so they become %23, %3F and %25. The last name is one character of three bytes, each
  // encoded on its own.
  EXPECT_EQ(GameLinks::FileAddress("/home/a b/#x?%/\xed\x95\x9c.html"), "file:///home/a%20b/%23x%3F%25/%ED%95%9C.html");
}

}  // namespace
