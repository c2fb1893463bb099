/*
 * Checks which card backs a player has earned, how the shop shows and stores the choice, and that
 * the chosen back is the one dealt. The earning rule is tested first on made-up progress, without
 * a running game. The shop test then taps real positions on the screen, restarts and reads the
 * sprites off the dealt cards. The choice lives under its own preferences key, apart from the
 * player's progress.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/CardBacks.h"
#include "data/DataManager.h"
#include "data/UserData.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/core/ui/Widgets.h"
#include "frame/MainSceneScript.h"
#include "play/CardObject.h"
#include "play/GameManager.h"
#include "screens/ShopPanelScript.h"
#include "support/GameFixture.h"

namespace {

class ShopTest : public testing_support::GameFixture {
 protected:
  void BootToLobbyClearedUpTo(int last) {
    ClearedUpTo(last);
    BootThroughTitle();
  }
  ShopPanelScript& shop() { return *engine_->scenes().FindPath("Canvas/Shop")->GetComponent<ShopPanelScript>(); }
  // The part is appended to the path: id 3 with "/Lock" finds the lock inside Back3, and no part
  // gives the back itself.
  engine::SceneObject* Back(int id, const char* part = "") {
    return engine_->scenes().FindPath("Canvas/Shop/Card/Back" + std::to_string(id) + part);
  }
  // A tap through the hit test, as a player's finger lands.
  void TapBack(int id) {
    const engine::Vec2 at = Back(id)->WorldRect().Center();
    engine_->ui().Inject({engine::InputKind::PointerDown, at});
    engine_->ui().Inject({engine::InputKind::PointerUp, at});
    Frames(1);
  }
};

// Which backs a progress earns: the first always, a chapter's once all five of its stages are
// cleared (not four of them), the last at 100 stars and not at 99.
TEST_F(ShopTest, BacksAreEarnedByChaptersFinishedAndByStars) {
  // The rule needs the tables but no scene, so the engine is started and the tables are loaded by
  // hand.
  StartEngine();
  BaseTable::LoadAll();
  struct Case {
    const char* name;
    std::vector<int> cleared;
    int stars;
    std::vector<int> earned;
  };
  auto upTo = [](int last) {
    std::vector<int> ids;
    for (int id = 1; id <= last; ++id) ids.push_back(id);
    return ids;
  };
  // Stages 1 to 5 and 11 to 15 leave chapter 2 out. Chapter n earns back n + 1, so this gives
  // backs 2 and 4 and shows that a gap does not hold back a later chapter.
  std::vector<int> firstAndThird = upTo(5);
  for (int id = 11; id <= 15; ++id) firstAndThird.push_back(id);
  const Case cases[] = {
      {"Nothing cleared", {}, 0, {1}},
      {"Four of five", upTo(4), 0, {1}},
      {"First chapter", upTo(5), 0, {1, 2}},
      {"First and third, not the second", firstAndThird, 0, {1, 2, 4}},
      {"99 stars", upTo(9), 99, {1, 2}},
      {"100 stars", upTo(9), 100, {1, 2, 10}},
      {"Every stage", upTo(40), 120, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
  };
  for (const Case& c : cases) {
    // New for each case, so no cleared stage carries over. The stars go in as a separate number
    // and need not agree with the stages.
    UserData progress;
    for (int id : c.cleared) progress.clearStageDataSet.Set(id, 1);
    EXPECT_EQ(CardBacks::EarnedIds(progress, c.stars), c.earned) << c.name;
  }
  EXPECT_EQ(CardBacks::All().size(), 10u);
  for (const CardBacks::Back& back : CardBacks::All())
    EXPECT_TRUE(engine_->resources().LoadSprite(back.sprite)) << "expected the generator to draw " << back.sprite;
}

TEST_F(ShopTest, TheShopShowsWhatIsEarnedAndTheBackPickedIsDealtAndKept) {
  BootToLobbyClearedUpTo(5);
  MainSceneScript::i()->EnablePanel("Shop");
  Frames(1);
  EXPECT_FALSE(Back(1, "/Lock")->activeSelf());
  EXPECT_FALSE(Back(2, "/Lock")->activeSelf()) << "expected the first chapter's back earned";
  EXPECT_TRUE(Back(3, "/Lock")->activeSelf()) << "expected the second chapter's back still locked";
  EXPECT_TRUE(Back(10, "/Lock")->activeSelf());
  EXPECT_TRUE(Back(1, "/Chosen")->activeSelf());
  // Five cleared stages finish one chapter: the free back and that chapter's make 2 of 10.
  EXPECT_EQ(shop().uiStatus->text, "Night Rosette is on every board. 2 of 10 backs earned.");

  // Tapping a locked back only explains how to earn it; the choice and the stored key stay as they
  // were.
  TapBack(3);
  EXPECT_EQ(shop().uiStatus->text, "High Pass: Finish chapter 2 to earn it.");
  EXPECT_FALSE(engine_->prefs().HasKey(CardBacks::kPrefsKey)) << "expected a locked back not to be kept";
  EXPECT_TRUE(Back(1, "/Chosen")->activeSelf());

  TapBack(2);
  EXPECT_EQ(engine_->prefs().GetInt(CardBacks::kPrefsKey), 2);
  EXPECT_TRUE(Back(2, "/Chosen")->activeSelf());
  EXPECT_FALSE(Back(1, "/Chosen")->activeSelf());
  EXPECT_EQ(shop().uiStatus->text, "Harbour Light is on every board. 2 of 10 backs earned.");
  // Taken after the pick and compared after the restart, to show that the choice leaves the
  // progress alone.
  const std::string stored = engine_->prefs().GetString("user-data");

  engine_.reset();
  platform_.reset();
  Boot(3);
  GameManager& gm = *GameManager::i();
  ASSERT_FALSE(gm.cardList.empty());
  // Looks at the whole deal, since a single card with another back would give itself away.
  for (auto& card : gm.cardList) {
    const auto* image = card->object().GetComponent<engine::Image>();
    ASSERT_TRUE(image && image->sprite);
    EXPECT_EQ(image->sprite->name, "card_back_02") << "expected the back picked, got " << image->sprite->name;
  }
  EXPECT_EQ(engine_->prefs().GetString("user-data"), stored) << "expected the stored progress untouched";
}

// A kept choice that no longer holds (an edited preferences file) deals the first back.
TEST_F(ShopTest, AKeptBackNotEarnedFallsBackToTheFirst) {
  StartEngine();
  // Written past Choose, which would refuse it: with nothing cleared, back 9 is not earned.
  engine_->prefs().SetInt(CardBacks::kPrefsKey, 9);
  Boot(1);
  EXPECT_EQ(CardBacks::Chosen().id, 1);
  // Id 9 exists but is locked, while 77 is no back at all; both are refused.
  EXPECT_FALSE(CardBacks::Choose(9));
  EXPECT_FALSE(CardBacks::Choose(77));
  const auto* image = GameManager::i()->cardList.front()->object().GetComponent<engine::Image>();
  ASSERT_TRUE(image && image->sprite);
  EXPECT_EQ(image->sprite->name, "card_back");
}

}  // namespace
