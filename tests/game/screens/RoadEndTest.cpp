/*
 * Plays the road to its last stage and checks what the clear leaves behind: the ending over the
 * clear panel, the stored mark that it was seen, and the lobby's note. The fixture helpers look
 * objects up by scene path, so each check reads the live scene and not a kept pointer. Progress
 * has to be written before the stage boots, since it decides whether a clear is the first. The
 * other tests cover the parser for the ending's text and the house ads, which are read off the
 * banner's title label.
 */
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/EndingText.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/core/ui/Widgets.h"
#include "engine/services/AdViews.h"
#include "frame/MainSceneScript.h"
#include "play/GameManager.h"
#include "screens/EndingPanelScript.h"
#include "screens/GameClearPanelScript.h"
#include "screens/IngamePanelScript.h"
#include "services/ADXManager.h"
#include "support/BoardPlay.h"
#include "support/GameFixture.h"

namespace {

class RoadEndTest : public testing_support::GameFixture {
 protected:
  engine::SceneObject* Find(const std::string& path) { return engine_->scenes().FindPath(path); }
  bool Shown(const std::string& path) {
    engine::SceneObject* object = Find(path);
    return object && object->activeInHierarchy();
  }
  // A missing object or label gives a marker naming the path, so a failed comparison says what was
  // absent. It also keeps a missing label apart from one that is there and empty.
  std::string Text(const std::string& path) {
    engine::SceneObject* object = Find(path);
    auto* label = object ? object->GetComponent<engine::Label>() : nullptr;
    return label ? label->text : "<no label at " + path + ">";
  }
  // Boots straight into the stage, matches its whole board and then waits, so that the panels
  // following a clear are up when the caller looks.
  void ClearStage(int stage) {
    Boot(stage);
    testing_support::ClearBoard(*engine_);
    Wait(1);
  }
  // Drops the engine before the platform it runs on. The next boot builds both anew, so whatever
  // is still known afterwards came from storage.
  void Restart() {
    engine_.reset();
    platform_.reset();
  }
};

TEST_F(RoadEndTest, TheLastStagesFirstClearShowsTheEndingOnceAndTheLobbySaysTheRoadIsDone) {
  // With 39 stages already cleared, clearing 40 is both the last stage and its first clear.
  ClearedUpTo(39);
  ClearStage(40);
  ASSERT_TRUE(Shown("Canvas/Ending")) << "expected the ending after the first clear of stage 40";
  EXPECT_EQ(engine_->prefs().GetInt(EndingPanelScript::kSeenKey), 1);
  EXPECT_EQ(Text("Canvas/Ending/Content/Title"), "The road is done");
  EXPECT_EQ(Text("Canvas/Ending/Content/Chapter1/Name"), "Marin Holt");
  EXPECT_EQ(Text("Canvas/Ending/Content/Chapter1/Line"), "The light stays on. Come back whenever the sea calls you.");
  EXPECT_EQ(Text("Canvas/Ending/Content/Chapter8/Name"), "Wren Ashby");
  // The number of stars is left open; just the fixed words are looked for.
  EXPECT_NE(Text("Canvas/Ending/Content/Stars").find("stars earned"), std::string::npos);
  // The forty pictures, each the stage's own thumbnail, none twice.
  std::set<std::string> pictures;
  // Eight chapters of five pictures make the forty paths.
  for (int chapter = 1; chapter <= 8; ++chapter)
    for (int i = 1; i <= 5; ++i) {
      const std::string path =
          "Canvas/Ending/Content/Chapter" + std::to_string(chapter) + "/Picture" + std::to_string(i);
      auto* image = Find(path) ? Find(path)->GetComponent<engine::Image>() : nullptr;
      // Stops the test here, since the lines below dereference the sprite.
      ASSERT_TRUE(image && image->sprite) << "expected a picture at " << path;
      // With a start position of 0, rfind can match at index 0 and nowhere else, which makes this
      // a prefix test.
      EXPECT_EQ(image->sprite->name.rfind("thumbnail_illust_", 0), 0u) << image->sprite->name;
      EXPECT_EQ(image->sprite->name.find("_lock"), std::string::npos)
          << "expected earned pictures, got " << image->sprite->name;
      pictures.insert(image->sprite->name);
    }
  // The set drops repeats, so one picture used twice would leave 39.
  EXPECT_EQ(pictures.size(), 40u);
  // The keys reach the ending's own button, not the clear panel's beneath it.
  engine_->ui().Inject(engine::InputEvent::Navigate(engine::Direction::Down));
  // Injected input takes effect when a frame runs, so a frame follows each injection before
  // anything is read.
  Frames(1);
  engine::Button* focused = engine_->ui().focus().focused();
  ASSERT_NE(focused, nullptr) << "expected a button focused";
  EXPECT_EQ(focused->object().Path(), "Canvas/Ending/Content/Close");

  engine_->ui().Inject({engine::InputKind::BackKey, {}});
  Frames(1);
  EXPECT_FALSE(Shown("Canvas/Ending")) << "expected the back key to close the ending";
  EXPECT_TRUE(MainSceneScript::i()->ingamePanelScript->gameClearPanelScript->object().activeInHierarchy())
      << "expected the clear panel under the ending";
  // No stage follows 40, so the card has no Next to show and its Ending button is offered.
  EXPECT_FALSE(Shown("Canvas/Ingame/GameClear/Card/Next"));
  ASSERT_TRUE(Shown("Canvas/Ingame/GameClear/Card/Ending")) << "expected the ending offered where Next would be";
  Find("Canvas/Ingame/GameClear/Card/Ending")->GetComponent<engine::Button>()->Click();
  Frames(1);
  EXPECT_TRUE(Shown("Canvas/Ending")) << "expected the ending again on request";
  Find("Canvas/Ending/Content/Close")->GetComponent<engine::Button>()->Click();
  Frames(1);
  EXPECT_FALSE(Shown("Canvas/Ending"));
  IngamePanelScript::GoToLobby();
  Frames(2);
  EXPECT_EQ(Text("Canvas/Main/Stages/RoadDone"), RoadDoneNote::kText);

  // The second clear runs in a fresh engine, so the ending can stay away only because the seen
  // mark was stored.
  Restart();
  ClearStage(40);
  EXPECT_FALSE(Shown("Canvas/Ending")) << "expected the ending only once";
}

TEST_F(RoadEndTest, NoOtherClearShowsTheEndingAndTheLobbySaysNothingBeforeIt) {
  ClearedUpTo(38);
  ClearStage(39);
  EXPECT_FALSE(Shown("Canvas/Ending"));
  // Asks for the key itself, as a stored 0 would read the same as a mark never written.
  EXPECT_FALSE(engine_->prefs().HasKey(EndingPanelScript::kSeenKey));
  EXPECT_TRUE(Shown("Canvas/Ingame/GameClear/Card/Next"));
  EXPECT_FALSE(Shown("Canvas/Ingame/GameClear/Card/Ending"));
  IngamePanelScript::GoToLobby();
  Frames(2);
  // The empty text proves that the label exists and is blank, because Text returns its marker for
  // a missing one.
  EXPECT_EQ(Text("Canvas/Main/Stages/RoadDone"), "");
}

TEST(EndingTextTest, ReadsTheDesignersWordsAndNamesEachFault) {
  std::string error;
  // Chapters may be left out: 1 and 8 alone parse, and their text keys become the integers of the
  // map.
  auto ending = EndingText::Parse(R"({"title": "T", "closing": "C", "lines": {"1": "one", "8": "eight"}})", &error);
  ASSERT_TRUE(ending) << error;
  EXPECT_EQ(ending->title, "T");
  EXPECT_EQ(ending->closing, "C");
  EXPECT_EQ(ending->lines, (std::map<std::int32_t, std::string>{{1, "one"}, {8, "eight"}}));
  EXPECT_EQ(EndingText::Parse("{}", &error)->title, "The road is done") << "expected the title to default";
  struct Bad {
    const char* text;
    const char* fault;
  };
  for (const Bad& bad :
       {Bad{"{", "not valid JSON"}, Bad{"[]", "expected an object"}, Bad{R"({"title": 3})", "title is not a text"},
        Bad{R"({"lines": ["a"]})", "lines is not an object of chapter ids"},
        Bad{R"({"lines": {"x1": "a"}})", "lines has a key that is not a chapter id"},
        Bad{R"({"lines": {"2": 5}})", "lines.2 is not a text"}}) {
    // Emptied for each case, so a fault left by the one before cannot pass for this one's.
    error.clear();
    EXPECT_FALSE(EndingText::Parse(bad.text, &error)) << "expected " << bad.text << " refused";
    EXPECT_EQ(error, bad.fault) << "expected \"" << bad.fault << "\", got \"" << error << "\"";
  }
}

// The banner and the full-screen ads advertise no chapter the player has finished.
TEST_F(RoadEndTest, HouseAdsSkipFinishedChapters) {
  ClearedUpTo(10);
  BootThroughTitle();
  std::vector<std::string> titles;
  // Collects the titles of nine loads, so the checks below do not depend on which card comes
  // first.
  for (int i = 0; i < 9; ++i) {
    ADXManager::i()->LoadBannerAd();
    Wait(1);
    engine::SceneObject* title = Find(std::string(engine::adviews::kBannerName) + "/Title");
    ASSERT_NE(title, nullptr) << "expected a banner";
    titles.push_back(title->GetComponent<engine::Label>()->text);
  }
  for (const std::string& title : titles) {
    // Ten cleared stages are two whole chapters of five, so neither of these two may be advertised
    // any more.
    EXPECT_NE(title, "Chapter 1: The Coast");
    EXPECT_NE(title, "New chapter: The Highlands");
  }
  EXPECT_NE(std::find(titles.begin(), titles.end(), "New chapter: The Night"), titles.end())
      << "expected the next chapter still advertised";
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Complete your gallery"), titles.end());

  Restart();
  ClearedUpTo(40);
  BootThroughTitle();
  ADXManager::i()->LoadBannerAd();
  Wait(1);
  EXPECT_EQ(Text(std::string(engine::adviews::kBannerName) + "/Title"), "Veyrin")
      << "expected only the product's own card once every chapter is finished";
}

}  // namespace
