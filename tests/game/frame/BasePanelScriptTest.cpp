#include <gtest/gtest.h>

#include <string>

#include "engine/core/Scene.h"
#include "frame/BasePanelScript.h"
#include "frame/MainSceneScript.h"
#include "support/TestEngine.h"

namespace {

// Takes the back key while shown unless told not to; the key closes it, or with an heir hands
// itself back to that panel once hidden.
class ProbePanel : public BasePanelScript {
 public:
  bool takesBackKey = true;
  engine::Handle<BasePanelScript> heir;
  int closes = 0;

  void DoOnClickClose() override { ++closes; }

 protected:
  void OnShow() override {
    if (takesBackKey) SetBackActionWhileShown(CloseAction(this), heir.get());
  }
};

// The hub alone, without stepping a frame: its start step would bring up the whole game.
class BackActionTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene().CreateObject("MainSceneScript").AddComponent<MainSceneScript>();
  }
  MainSceneScript& hub() { return *MainSceneScript::i(); }
  ProbePanel& Panel(const std::string& name) {
    engine::SceneObject& object = scene().CreateObject(name);
    object.SetActive(false);
    return object.AddComponent<ProbePanel>();
  }
  // What the back key would do now.
  void Back() {
    ASSERT_TRUE(hub().onEscape) << "expected a back action, got none";
    hub().onEscape();
  }
};

TEST_F(BackActionTest, AShownPanelClosesOnTheBackKeyAndLeavesNoActionOnceHidden) {
  ProbePanel& shop = Panel("Shop");
  EXPECT_FALSE(hub().onEscape);
  shop.Enable();
  Back();
  EXPECT_EQ(shop.closes, 1);
  shop.Disable();
  EXPECT_FALSE(hub().onEscape) << "a hidden panel leaves the back key to ask whether to quit";
  shop.Enable();
  Back();
  EXPECT_EQ(shop.closes, 2) << "shown again, it takes the key again";
}

TEST_F(BackActionTest, HidingClearsTheActionEvenWhenAnotherPanelTookTheKeyMeanwhile) {
  ProbePanel& settings = Panel("Setting");
  ProbePanel& shop = Panel("Shop");
  settings.Enable();
  shop.Enable();
  settings.Disable();
  EXPECT_FALSE(hub().onEscape) << "the panel hidden last clears the key, whoever set it";
}

TEST_F(BackActionTest, APanelThatNeverTookTheKeyLeavesItAloneWhenHidden) {
  ProbePanel& gallery = Panel("Gallery");
  ProbePanel& lobby = Panel("Main");
  lobby.takesBackKey = false;
  lobby.Enable();
  gallery.Enable();
  lobby.Disable();
  Back();
  EXPECT_EQ(gallery.closes, 1) << "the lobby's hiding did not take the gallery's action away";
}

TEST_F(BackActionTest, APopupHandsTheKeyToItsHeirWhenHiddenAndToNoneOnceTheHeirIsGone) {
  ProbePanel& gallery = Panel("Gallery");
  ProbePanel& popup = Panel("Popup");
  popup.heir = &gallery;
  gallery.Enable();
  popup.Enable();
  Back();
  EXPECT_EQ(popup.closes, 1);
  EXPECT_EQ(gallery.closes, 0);
  popup.Disable();
  Back();
  EXPECT_EQ(gallery.closes, 1) << "the panel under the popup has the key again";

  popup.Enable();
  scenes().DestroyImmediate(gallery.object());
  popup.Disable();
  EXPECT_FALSE(hub().onEscape) << "an heir that is gone takes nothing";
}

}  // namespace
