// The house advertisements' own texts show whole in the views that draw them: a title or a line
// that needs more lines than its box holds is cut short with an ellipsis, which the shipped
// inventory must never need.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/core/ui/Widgets.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/services/AdViews.h"
#include "engine/services/HouseAds.h"
#include "support/TestEngine.h"

namespace {

using engine::Label;
using engine::SceneObject;

// As the game's "Larger text" switch draws every text.
constexpr float kLargerTextScale = 1.2f;

class AdTextsShowWholeTest : public testing_support::EngineTest {
 protected:
  AdTextsShowWholeTest() : EngineTest(VEYRIN_TEST_ASSET_DIR, &platform_) {}

  // Every label of `root` whose text the canvas would cut, at its own size and at the larger one.
  std::vector<std::string> CutTexts(SceneObject& root) {
    std::vector<std::string> cut;
    for (Label* label : root.GetComponentsInChildren<Label>(true)) {
      const engine::RectF box = label->object().WorldRect();
      for (float scale : {1.f, kLargerTextScale}) {
        engine::TextStyle style{label->fontSize, label->color, label->align, label->bold,
                                scale > 1 ? label->fontSize * scale : 0};
        if (platform_.canvas().TextIsCut(label->text, box, style))
          cut.push_back("\"" + label->text + "\" in " + label->object().name() + " (" +
                        std::to_string(static_cast<int>(box.w)) + " x " + std::to_string(static_cast<int>(box.h)) +
                        (scale > 1 ? ", larger text)" : ")"));
      }
    }
    return cut;
  }

  engine::HeadlessPlatform platform_{VEYRIN_TEST_ASSET_DIR};
};

TEST_F(AdTextsShowWholeTest, EveryShippedAdShowsItsTitleAndLineWholeInTheBannerAndFullScreen) {
  const std::vector<engine::HouseAd> ads = engine::LoadHouseAds("Config/house_ads");
  ASSERT_GT(ads.size(), 1u) << "expected the shipped inventory, got the stand-in card";
  for (const engine::HouseAd& ad : ads) {
    for (bool rewarded : {false, true}) {
      engine::adviews::FullScreenView view = engine::adviews::BuildFullScreen(ad, rewarded, {}, {}, {}, {});
      ASSERT_TRUE(view.root);
      const std::vector<std::string> cut = CutTexts(*view.root);
      EXPECT_TRUE(cut.empty()) << "expected every text of the full-screen ad whole, got cut: "
                               << testing::PrintToString(cut);
      engine_->scenes().DestroyImmediate(*view.root);
    }
    auto banner = engine::adviews::BuildBanner(ad, engine::kBannerSize, engine::AdPosition::Bottom, {}, {});
    ASSERT_TRUE(banner);
    const std::vector<std::string> cut = CutTexts(*banner);
    EXPECT_TRUE(cut.empty()) << "expected every text of the banner whole, got cut: " << testing::PrintToString(cut);
    engine_->scenes().DestroyImmediate(*banner);
  }
}

}  // namespace
