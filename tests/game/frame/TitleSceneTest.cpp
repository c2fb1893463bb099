/*
 * Follows the game from startup through the title to the main scene, and checks the scaling that
 * lets backgrounds fill the screen. The scale factor is first tested on a bare script without an
 * engine, then on the real backgrounds. The title tests boot the game, wait for the title scene,
 * inject a tap or key and run a frame; that input loads the progress and asks for the main scene.
 * Before it there is no user data.
 */
#include <gtest/gtest.h>

#include "GameApp.h"
#include "data/DataManager.h"
#include "engine/core/Scene.h"
#include "engine/core/audio/AudioSource.h"
#include "engine/core/ui/UiSystem.h"
#include "frame/MainSceneScript.h"
#include "frame/ScreenExpendScript.h"
#include "frame/TitleSceneScript.h"
#include "sound/SoundManager.h"
#include "support/GameFixture.h"

namespace {

// The expected scale is the zoom times the larger aspect ratio divided by the smaller, against the
// design's 720/1280 = 0.5625. For 1080x2400 the ratio is 0.45, giving 0.5625 / 0.45 = 1.25, and
// 0.625 at zoom 0.5. A tablet is wider than the design: 0.75 / 0.5625 = 4/3. A 0x0 screen has no
// ratio, and gives 1 instead of a division by zero.
struct RatioCase {
  const char* name;
  engine::Vec2 screen;
  float zoom;
  float expected;  // the x and y scale; z is the zoom alone
};

TEST(ScreenExpendScriptTest, GrowsByTheRatioOfTheAspectRatios) {
  const RatioCase cases[] = {
      {"the design's ratio", {1080, 1920}, 1, 1},
      {"a taller phone", {1080, 2400}, 1, 0.5625f / 0.45f},
      {"a tablet", {1536, 2048}, 1, 4.f / 3.f},
      {"zoom on the design's ratio", {1080, 1920}, 2, 2},
      {"zoom multiplies the factor", {1080, 2400}, 0.5f, 0.625f},
      {"landscape", {1920, 1080}, 1, (1920.f / 1080.f) / 0.5625f},
      {"no screen yet", {0, 0}, 1, 1},
  };
  for (const RatioCase& c : cases) {
    ScreenExpendScript script;
    script.zoomSize = c.zoom;
    engine::Vec3 scale = script.ScaleFor(c.screen);
    EXPECT_NEAR(scale.x, c.expected, 1e-5f) << c.name;
    EXPECT_NEAR(scale.y, c.expected, 1e-5f) << c.name;
    EXPECT_FLOAT_EQ(scale.z, c.zoom) << c.name;
  }
  ScreenExpendScript fresh;
  EXPECT_EQ(fresh.screenWidth, 720);
  EXPECT_EQ(fresh.screenHeight, 1280);
  EXPECT_FLOAT_EQ(fresh.zoomSize, 1);
}

class TitleSceneTest : public testing_support::GameFixture {
 protected:
  void BootToTitle() {
    StartEngine();
    BootGame(std::nullopt);
    WaitForScene("TitleScene");
    // One frame beyond the scene change, so that the title has run before a test looks at it or
    // taps.
    Frames(1);
  }
  // Aims at the control's own centre, so the tap follows the layout. It runs no frame, which lets
  // a caller put several taps into the same one. A failed assertion leaves only this helper, not
  // the calling test.
  void TapStart() {
    engine::SceneObject* start = engine_->scenes().FindPath("Canvas/Start");
    ASSERT_NE(start, nullptr);
    const engine::Vec2 at = start->WorldRect().Center();
    engine_->ui().Inject({engine::InputKind::PointerDown, at});
    engine_->ui().Inject({engine::InputKind::PointerUp, at});
  }
  std::string SceneName() { return engine_->scenes().activeScene()->name(); }
};

TEST_F(TitleSceneTest, PlaysTheMusicAndStartsOnATapAnywhereWithProgressLoadedOnlyThen) {
  BootToTitle();
  // This reference is used again after the scene change; the same audio source must serve both
  // scenes.
  auto& bgm = *SoundManager::i()->asBGM;
  EXPECT_TRUE(bgm.isPlaying()) << "the title music plays from the title's first frame";
  ASSERT_TRUE(bgm.clip);
  EXPECT_EQ(bgm.clip->name(), "Bgm");
  EXPECT_EQ(DataManager::i()->userData(), nullptr) << "no progress before the start tap";

  // A tap near a corner still starts: the control covers the screen.
  engine_->ui().Inject({engine::InputKind::PointerDown, {20, 20}});
  engine_->ui().Inject({engine::InputKind::PointerUp, {20, 20}});
  Frames(1);
  EXPECT_NE(DataManager::i()->userData(), nullptr) << "the tap loads the progress";
  WaitForScene("MainScene");
  Frames(2);
  EXPECT_TRUE(bgm.isPlaying()) << "the music carries on into the main scene";
  EXPECT_TRUE(engine_->scenes().FindPath("Canvas/Ingame")->activeInHierarchy()) << "a first run plays stage 1";
}

TEST_F(TitleSceneTest, TwoQuickTapsLogInTwiceAndAskTwiceForTheMainScene) {
  BootToTitle();
  auto* script = engine_->scenes().FindObjectOfType<TitleSceneScript>();
  ASSERT_NE(script, nullptr);
  script->DoOnClickStart();
  UserData* first = DataManager::i()->userData();
  ASSERT_NE(first, nullptr);
  script->DoOnClickStart();
  EXPECT_NE(DataManager::i()->userData(), nullptr);
  // The first pointer is only compared here, never followed, since the second login has replaced
  // the object it pointed to.
  EXPECT_NE(DataManager::i()->userData(), first) << "the second tap's progress replaces the first";

  // Two taps within one frame, as a fast double tap lands, still end in one working lobby road.
  TapStart();
  TapStart();
  WaitForScene("MainScene");
  Frames(2);
  EXPECT_NE(MainSceneScript::i(), nullptr);
  EXPECT_TRUE(engine_->scenes().FindPath("Canvas/Ingame")->activeInHierarchy());
}

TEST_F(TitleSceneTest, TheConfirmingKeyStartsAsATapDoes) {
  BootToTitle();
  // A submit carries no position, so it does not depend on where the start control lies.
  engine_->ui().Inject({engine::InputKind::Submit, {}});
  Frames(1);
  EXPECT_NE(DataManager::i()->userData(), nullptr);
  WaitForScene("MainScene");
}

TEST_F(TitleSceneTest, BackgroundsFillAScreenOfAnotherRatio) {
  StartEngine();
  // The size changes before the game boots, so the startup scene already meets the taller screen.
  // Its factor is 0.5625 / 0.45 = 1.25.
  platform_->SetScreenSize({1080, 2400});
  BootGame(std::nullopt);
  Frames(1);
  engine::SceneObject* startup = engine_->scenes().FindPath("Canvas/Background");
  ASSERT_NE(startup, nullptr);
  EXPECT_NEAR(startup->transform().localScale.x, 1.25f, 1e-5f);
  WaitForScene("TitleScene");
  Frames(1);
  engine::SceneObject* title = engine_->scenes().FindPath("Canvas/Background");
  ASSERT_NE(title, nullptr);
  engine::RectF cover = title->WorldRect();
  const engine::RectF view = engine_->application().visibleRect();
  // The picture may be larger than the view but not smaller: its left and top edges lie at or
  // before the view's, its right and bottom edges at or beyond them.
  EXPECT_LE(cover.x, view.x);
  EXPECT_LE(cover.y, view.y);
  EXPECT_GE(cover.x + cover.w, view.x + view.w);
  EXPECT_GE(cover.y + cover.h, view.y + view.h) << "the picture covers the whole screen: no bars";
}

}  // namespace
