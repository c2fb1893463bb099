/*
 * Checks how a board finds its card pictures, using a small atlas written to a temporary folder
 * instead of the real one. MakeAtlas has to run first in a test: it writes the sheet and its JSON,
 * starts an engine on that folder and loads a scene whose object carries the GameManager. The
 * tests then fetch that manager from the scene and either ask it for its faces or hand it a stage
 * to deal.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "data/DataCheck.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/headless/HeadlessPlatform.h"
#include "play/GameManager.h"
#include "support/TestEngine.h"

namespace {

// An asset folder holding only a card atlas whose names are given.
class CardFacesTest : public ::testing::Test {
 protected:
  void MakeAtlas(const std::vector<std::string>& names) {
    std::filesystem::create_directories(dir_.path() / "Images/Atlas");
    std::filesystem::create_directory_symlink(std::filesystem::path(VEYRIN_TEST_ASSET_DIR) / "Fonts",
                                              dir_.path() / "Fonts");
    platform_ = std::make_unique<engine::HeadlessPlatform>(dir_.path());
    engine::Bitmap sheet(static_cast<int>(names.size()) * 4, 4);
    std::string json = R"({"sprites":{)";
    // The sprites are 4 by 4 squares side by side in one row, so the third name (i = 2) gets
    // [8,0,4,4] and the sheet is 4 pixels wide per name.
    for (std::size_t i = 0; i < names.size(); ++i)
      json += (i ? "," : "") + ("\"" + names[i] + "\":[" + std::to_string(i * 4) + ",0,4,4]");
    json += "}}";
    dir_.Write("Images/Atlas/UICard.json", json);
    std::string why;
    ASSERT_TRUE(platform_->codec().WritePng(sheet, dir_.path() / "Images/Atlas/UICard.png", &why)) << why;
    engine::EngineConfig config;
    config.assetDir = dir_.path();
    config.seeded = true;
    engine_ = std::make_unique<engine::Engine>(config, platform_.get());
    engine_->scenes().Register("Board",
                               [](engine::Scene& s) { s.CreateObject("GameManager").AddComponent<GameManager>(); });
    engine_->scenes().LoadSceneNow("Board");
  }
  // The engine was given a bare pointer to the platform, so it has to go first.
  void TearDown() override {
    engine_.reset();
    platform_.reset();
  }
  testing_support::TempDir dir_;
  std::unique_ptr<engine::HeadlessPlatform> platform_;
  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(CardFacesTest, FacesAreLookedUpByNumberUpToTheAtlasSpriteCount) {
  std::vector<std::string> names;
  for (int n = 1; n <= 19; ++n) names.push_back((n < 10 ? "card_a_0" : "card_a_") + std::to_string(n));
  names.push_back("card_a_21");
  MakeAtlas(names);
  auto& sprites = engine_->scenes().FindObjectOfType<GameManager>()->CardFaces();
  ASSERT_EQ(sprites.size(), 19u) << "20 is missing and 21 lies above the atlas's 20 sprites";
  EXPECT_EQ(sprites.front()->name, "card_a_01");
  EXPECT_EQ(sprites.back()->name, "card_a_19");
  EXPECT_EQ(DataCheck::ReadCardAtlas("Images/Atlas/UICard").faces, 19)
      << "the data check counts the faces the deal finds";
}

TEST_F(CardFacesTest, ABoardWithMorePairsThanFacesIsAClearErrorNotACrash) {
  MakeAtlas({"card_a_01"});
  GameManager& gm = *engine_->scenes().FindObjectOfType<GameManager>();
  auto& container = engine_->scenes().activeScene()->CreateObject("Level1");
  // Four cards make two pairs, one more than the single face in the atlas.
  for (int i = 0; i < 4; ++i) container.AddChild("Card").AddComponent<CardObject>();
  gm.goCardContainerList = {&container};
  auto stage = std::make_shared<BaseTable::Stage>();
  stage->id = 1;
  stage->level = 1;
  stage->time = 30;
  gm.stageData = stage;
  try {
    gm.GameInit();
    FAIL() << "expected an error for 2 pairs and 1 face";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Images/Atlas/UICard"), std::string::npos) << e.what();
  }
  // The manager shares this stage object, so the next GameInit sees level 2, while the container
  // list has an entry for level 1 alone.
  stage->level = 2;
  EXPECT_THROW(gm.GameInit(), std::runtime_error) << "a level without a layout";
}

}  // namespace
