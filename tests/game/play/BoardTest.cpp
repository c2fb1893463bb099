/*
 * Checks the board as a stage deals it: the number of cards, their faces and pairs, the preview,
 * the flips, and the blurred background above which they lie. Choosing a stage and dealing it are
 * two steps, SetStageData and then GameInit; Boot covers both for the first stage. A deal turns
 * the cards up for the preview and back down, and clicks count only after that, so tests that need
 * face-down cards wait first. Many checks depend on the midpoint of a flip, where the face
 * changes.
 */
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "data/BaseTable.h"
#include "engine/core/Scene.h"
#include "engine/core/ui/Material.h"
#include "engine/core/ui/Widgets.h"
#include "play/GameManager.h"
#include "support/GameFixture.h"

namespace {

class BoardTest : public testing_support::GameFixture {
 protected:
  GameManager& gm() { return *GameManager::i(); }
  int FaceUpCount() {
    int n = 0;
    for (auto& c : gm().cardList)
      if (c && c->faceUp()) ++n;
    return n;
  }
  float Blur() { return gm().uiBackground->material->GetFloat("_GaussianBlurFade"); }
};

TEST_F(BoardTest, EachLevelDealsItsLayoutWithDistinctFacesShownByExactlyTwoCards) {
  Boot(1);
  for (int stageId = 1; stageId <= 5; ++stageId) {
    // The stage is chosen first, because the deal takes its layout from the current stage data.
    gm().SetStageData(stageId);
    gm().GameInit();
    const int level = gm().stageData->level;
    // Cards per level, indexed by level - 1: level 1 deals 12 cards, which makes 6 pairs.
    const int expected[] = {12, 16, 20, 24, 30};
    ASSERT_EQ(static_cast<int>(gm().cardList.size()), expected[level - 1]) << "stage " << stageId;
    EXPECT_EQ(static_cast<int>(gm().cardItems.size()), expected[level - 1] / 2);
    std::map<std::string, int> faces;
    std::map<int, int> ids;
    for (auto& c : gm().cardList) {
      // Faces and pair ids are counted apart. If two pairs shared a face the ids would still come
      // in twos, but that face would count 4 and the number of faces would fall short.
      ++faces[c->frontImage->name];
      ++ids[c->id()];
    }
    EXPECT_EQ(static_cast<int>(faces.size()), expected[level - 1] / 2) << "no two pairs may share a face";
    for (auto& [face, count] : faces) EXPECT_EQ(count, 2) << face << " on stage " << stageId;
    for (auto& [id, count] : ids) EXPECT_EQ(count, 2) << "pair id " << id;
    // One container exists per layout, and the one at level - 1 alone may be active.
    for (int k = 0; k < static_cast<int>(gm().goCardContainerList.size()); ++k)
      EXPECT_EQ(gm().goCardContainerList[k]->activeSelf(), k == level - 1)
          << "container " << k << " on level " << level;
  }
}

TEST_F(BoardTest, TheDealOpensWithTheFullLimitABlurredDarkIllustrationAndAPreview) {
  Boot(2);
  const auto& stage = *gm().stageData;
  EXPECT_EQ(gm().uiTimer->text, std::to_string(stage.time) + ".00");
  EXPECT_FLOAT_EQ(gm().uiCountProgress->value(), 1);
  EXPECT_EQ(gm().uiStage->text, "CHAPTER 1-2");
  EXPECT_FLOAT_EQ(Blur(), 1);
  EXPECT_EQ(gm().uiBackground->color, engine::Color::Gray(0.2f));
  ASSERT_TRUE(gm().uiBackground->sprite);
  EXPECT_EQ(gm().uiBackground->sprite->name, "illust_102");
  EXPECT_EQ(gm().state, GAMESTATE::WAIT);

  EXPECT_EQ(FaceUpCount(), 0) << "faces switch only at the midpoint of the flip";
  // Half of the quarter-second flip, the point where the faces switch.
  Wait(0.125f);
  Frames(1);
  EXPECT_EQ(FaceUpCount(), 16);
  // This makes lookTime - 0.075 s in all, so the cards must still be up.
  Wait(stage.lookTime - 0.2f);
  EXPECT_EQ(FaceUpCount(), 16) << "the preview lasts lookTime seconds";
  // Now at lookTime + 0.175 s, past the middle of the tenth-second flip down, which lies 0.05 s
  // in.
  Wait(0.2f + 0.05f);
  Frames(1);
  EXPECT_EQ(FaceUpCount(), 0);
}

// The textures a draw uses, by id.
class TextureIds : public engine::Canvas {
 public:
  void Clear(engine::Color) override {}
  void DrawTexture(const engine::Texture& texture, engine::RectI, engine::RectF, engine::Color) override {
    ids.push_back(texture.id());
  }
  void FillRect(engine::RectF, engine::Color) override {}
  void DrawOutline(engine::RectF, float, float, engine::Color) override {}
  void DrawText(std::string_view, engine::RectF, const engine::TextStyle&) override {}
  void PushClip(engine::RectF) override {}
  void PopClip() override {}
  std::vector<std::uint64_t> ids;
};

TEST_F(BoardTest, TheBackgroundIsDrawnByTheGamesBlurShaderSharpOnlyOnceTheFadeIsGone) {
  Boot(1);
  engine::Image& background = *gm().uiBackground;
  // The id of the sharp picture, the one texture a fully blurred draw must not use.
  const std::uint64_t source = background.sprite->texture->id();
  TextureIds blurred;
  // Drawn straight to the recording canvas, so the list holds the background's textures and
  // nothing from other widgets.
  background.Draw(blurred, {0, 0, 720, 1280});
  ASSERT_FALSE(blurred.ids.empty());
  for (auto id : blurred.ids) EXPECT_NE(id, source) << "fully blurred, no draw shows the sharp picture";

  background.material->SetFloat("_GaussianBlurFade", 0);
  TextureIds sharp;
  background.Draw(sharp, {0, 0, 720, 1280});
  EXPECT_EQ(sharp.ids, std::vector<std::uint64_t>{source}) << "with no fade the picture is drawn as it is";
}

TEST_F(BoardTest, FlipsTakeAQuarterSecondUpAndATenthDown) {
  Boot(1);
  // Outlasts the preview, so the card is face down and at rest before it is flipped by hand.
  Wait(5);
  CardObject& card = *gm().cardList[0];
  card.EnableCard();
  Wait(0.25f);
  Frames(1);
  EXPECT_TRUE(card.faceUp());
  // A width back at full scale shows that the flip ran to its end, not just past the switch of
  // faces.
  EXPECT_FLOAT_EQ(card.object().transform().localScale.x, 1);
  card.DisableCard();
  // Two frames are shorter than the 0.05 s to the midpoint, so the old face must still show.
  Frames(2);
  EXPECT_TRUE(card.faceUp()) << "still on its first half";
  Wait(0.1f);
  Frames(1);
  EXPECT_FALSE(card.faceUp());
  EXPECT_FLOAT_EQ(card.object().transform().localScale.x, 1);
}

TEST_F(BoardTest, ARemovedCardStaysHiddenWhenFlippedAndComesBackAtTheNextDeal) {
  Boot(1);
  Wait(5);
  CardObject& card = *gm().cardList[3];
  card.RemoveCard();
  EXPECT_FALSE(card.object().activeSelf()) << "removal hides the card in the same frame";
  // The flip must not bring a removed card back into view.
  card.EnableCard();
  Wait(0.3f);
  EXPECT_FALSE(card.object().activeSelf());
  // The deal uses the same card objects again, so the reference taken above stays good and shows
  // the card's return.
  gm().GameInit();
  EXPECT_TRUE(card.object().activeSelf());
}

TEST_F(BoardTest, DealingAgainGivesNewFacesOrPositions) {
  Boot(3);
  auto layout = [&] {
    std::string s;
    // Joins the face names in list order, so a single card with another face changes the string.
    for (auto& c : gm().cardList) s += c->frontImage->name + ",";
    return s;
  };
  std::string first = layout();
  gm().GameInit();
  EXPECT_NE(layout(), first);
}

TEST_F(BoardTest, AnUnknownStageFailsWithItsMessageAndKeepsThePreviousStage) {
  Boot(2);
  try {
    gm().SetStageData(999);
    FAIL() << "expected an error for stage 999";
  } catch (const std::exception& e) {
    // The message ends with the id that was asked for.
    EXPECT_EQ(std::string(e.what()), "스테이지 데이터를 찾을 수 없습니다. => 999");
  }
  // The failed choice leaves the stage data as it was, so the game can go on with stage 2.
  EXPECT_EQ(gm().stageData->id, 2);
}

TEST_F(BoardTest, ClicksOnFaceDownCardsReachTheManagerAndFaceUpCardsIgnoreThem) {
  Boot(1);
  // Enough frames to pass the midpoint of the first flip, so the preview shows the card's face.
  Frames(10);
  CardObject& card = *gm().cardList[0];
  EXPECT_TRUE(card.faceUp());
  card.DoOnClickCard();
  EXPECT_EQ(gm().state, GAMESTATE::WAIT) << "a face-up card ignores clicks";
  Wait(gm().stageData->lookTime);
  Frames(10);
  ASSERT_FALSE(card.faceUp());
  card.DoOnClickCard();
  EXPECT_EQ(gm().state, GAMESTATE::RUNNING) << "the first selection starts the stage";
  // The first card chosen goes into slot 0.
  EXPECT_EQ(gm().selectedCard[0].get(), &card);
}

TEST_F(BoardTest, CardFacesComeFromTheAtlasInNumberOrder) {
  Boot(1);
  const auto& faces = gm().CardFaces();
  ASSERT_GE(faces.size(), 24u);
  for (std::size_t n = 0; n < faces.size(); ++n) {
    char name[32];
    // Names count from 1 with two digits, so index 0 is card_a_01 and index 23 is card_a_24.
    std::snprintf(name, sizeof name, "card_a_%02zu", n + 1);
    EXPECT_EQ(faces[n]->name, name);
  }
}

}  // namespace
