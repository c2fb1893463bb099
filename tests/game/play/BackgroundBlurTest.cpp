/*
 * Checks that the blurred background behind a stage comes from stored blur levels, is drawn
 * without waste and is let go when the stage ends. The fade on the background's material runs from
 * 1, fully blurred, to 0, the sharp picture, and picks the levels a draw uses. Some tests set that
 * fade by hand and draw, then look at the count of computed levels, at the textures still held, or
 * at the calls a recording canvas received. The last test needs no stage: it compares the stored
 * levels with a fresh computation, pixel by pixel.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "data/BaseTable.h"
#include "engine/core/Blur.h"
#include "engine/core/DrawList.h"
#include "engine/core/ResourceStore.h"
#include "engine/core/ui/Material.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/core/ui/Widgets.h"
#include "play/GameManager.h"
#include "screens/IngamePanelScript.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"

namespace {

class BackgroundBlurTest : public testing_support::GameFixture {
 protected:
  GameManager& gm() { return *GameManager::i(); }
  // Follows the current stage's illustration, so it needs a booted stage.
  std::string Picture() { return "Images/Illust/" + gm().illustData->filename; }
  // Draws the frame with the background at `fade`, as the eases leave it after some matches.
  void DrawAt(float fade) {
    // Set directly on the material, so a test can reach any fade without playing matches.
    gm().uiBackground->material->SetFloat("_GaussianBlurFade", fade);
    engine_->Draw();
  }
};

TEST_F(BackgroundBlurTest, AStageComputesNoBlurFromItsFirstFrameToItsSharpPicture) {
  testing_support::LogCapture log;
  // The count is taken before Boot and compared as a difference, so blurs computed by earlier
  // tests do not matter.
  const std::uint64_t computed = engine::BlurLevelsComputed();
  Boot(1);
  engine_->Draw();
  EXPECT_EQ(engine::BlurLevelsComputed(), computed) << "the first frame takes the levels made with the picture";
  // Falls from nearly full blur to none, as in play, passing through fades that lie between two
  // levels.
  for (float fade : {0.9f, 0.7f, 0.5f, 0.3f, 0.1f, 0.f}) DrawAt(fade);
  EXPECT_EQ(engine::BlurLevelsComputed(), computed);
  for (const std::string& warning : log.warnings()) EXPECT_EQ(warning.find("blur level"), std::string::npos) << warning;
}

TEST_F(BackgroundBlurTest, LeavingAStageLetsTheStoreDropItsBlurLevels) {
  Boot(1);
  for (float fade : {1.f, 0.9f, 0.7f, 0.5f, 0.3f}) DrawAt(fade);
  engine::ResourceStore& store = engine::Resources();
  // Weak pointers, so the test itself does not keep the levels alive; the shared pointer from
  // LoadTexture is gone at the end of its statement.
  std::vector<std::weak_ptr<const engine::Texture>> levels;
  for (int k = 1; k <= engine::kDefaultBlurLevels; ++k)
    levels.push_back(store.LoadTexture(engine::BlurLevelPath(Picture(), k)));
  // With no budget the store has reason to drop any image it can, so what survives is held by the
  // stage on screen.
  store.SetImageBudgetBytes(0);
  for (const auto& level : levels) EXPECT_FALSE(level.expired()) << "the stage on screen keeps its levels";

  IngamePanelScript::GoToLobby();
  // Frames and draws come before the trim, so that the lobby has taken the stage's place by the
  // time the store is asked to let go.
  Frames(2);
  engine_->Draw();
  engine_->Draw();
  store.TrimImages();
  for (std::size_t k = 0; k < levels.size(); ++k)
    EXPECT_TRUE(levels[k].expired()) << "level " << k + 1 << " is still held after the stage was left";
}

// The first calls a canvas gets: their kinds, and the texture of a texture's.
class FirstCalls : public engine::Canvas {
 public:
  void Clear(engine::Color) override { calls.push_back("clear"); }
  void DrawTexture(const engine::Texture& t, engine::RectI, engine::RectF, engine::Color) override {
    calls.push_back("blended " + t.name());
  }
  // Recorded apart from blended draws, because an opaque first call shows that the picture
  // replaces the pixels instead of mixing with what lies under it.
  void DrawOpaqueTexture(const engine::Texture& t, engine::RectI, engine::RectF, engine::Color) override {
    calls.push_back("opaque " + t.name());
  }
  void FillRect(engine::RectF, engine::Color) override { calls.push_back("fill"); }
  void DrawOutline(engine::RectF, float, float, engine::Color) override { calls.push_back("outline"); }
  void DrawText(std::string_view, engine::RectF, const engine::TextStyle&) override { calls.push_back("text"); }
  void PushClip(engine::RectF) override { calls.push_back("clip"); }
  void PopClip() override { calls.push_back("pop"); }
  std::vector<std::string> calls;
};

TEST_F(BackgroundBlurTest, NothingUnderTheBackgroundIsDrawnAndItsLowerLevelReplacesThePixels) {
  Boot(1);
  struct Shown {
    float fade;
    int lower;
  };
  // The expected levels fit the fade times four, rounded down: 0.6 gives 2.4 and so level 2, while
  // 0 stands for the picture itself.
  for (Shown shown : {Shown{1, 4}, Shown{0.6f, 2}, Shown{0, 0}}) {
    gm().uiBackground->material->SetFloat("_GaussianBlurFade", shown.fade);
    // The interface is recorded into a list and then replayed, so the canvas sees what is left
    // after the replay has passed over covered calls.
    engine::DrawList frame;
    engine_->ui().Draw(frame);
    FirstCalls canvas;
    frame.Replay(canvas, engine_->application().visibleRect());
    ASSERT_FALSE(canvas.calls.empty());
    // Neither the clear, the backdrop nor the panel's own fill: the picture covers the screen.
    const std::string lower = shown.lower == 0 ? Picture() : engine::BlurLevelPath(Picture(), shown.lower);
    EXPECT_EQ(canvas.calls[0], "opaque " + lower) << "fade " << shown.fade;
  }
}

// The files are what the game would compute from the picture, so a stage looks as it did when
// it computed them itself.
TEST_F(BackgroundBlurTest, EveryIllustrationsLevelFilesAreItsComputedBlur) {
  // The tables and the image store are enough here, so no stage is booted.
  StartEngine();
  engine::ResourceStore& store = engine::Resources();
  // An empty table would let the loop below pass without checking a picture.
  ASSERT_FALSE(BaseTable::Illust::GetDictionary().empty());
  for (const auto& [id, illust] : BaseTable::Illust::GetDictionary()) {
    const std::string picture = "Images/Illust/" + illust->filename;
    auto source = store.LoadTexture(picture);
    ASSERT_TRUE(source) << store.lastError();
    const std::vector<engine::Bitmap> expected = engine::ComputeBlurLevels(*source->pixels());
    for (int k = 1; k <= engine::kDefaultBlurLevels; ++k) {
      auto file = store.LoadTexture(engine::BlurLevelPath(picture, k));
      ASSERT_TRUE(file) << store.lastError();
      // Levels count from 1 and the vector from 0, so level 1 is at index 0.
      const engine::Bitmap& want = expected[static_cast<std::size_t>(k - 1)];
      // The sizes are asserted first because the loop below indexes the file's pixels by the
      // computed bitmap's length.
      ASSERT_EQ(file->width(), want.width) << picture << " level " << k;
      ASSERT_EQ(file->height(), want.height) << picture << " level " << k;
      const std::shared_ptr<const engine::Bitmap> filePixels = file->pixels();
      ASSERT_TRUE(filePixels) << picture << " level " << k;
      int worst = 0;
      // Keeps the largest difference of any component: a single 202 against 200 makes it 2 and
      // fails the level.
      for (std::size_t i = 0; i < want.pixels.size(); ++i)
        worst = std::max(worst, std::abs(int{filePixels->pixels[i]} - int{want.pixels[i]}));
      // Exact with the same compiler and flags; a step of rounding elsewhere is not seen.
      EXPECT_LE(worst, 1) << picture << " level " << k;
    }
  }
}

}  // namespace
