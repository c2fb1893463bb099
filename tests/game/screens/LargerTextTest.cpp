// Larger text on the drawn frame: each text's ink stays in its own box and apart from every
// other text's, on the screens a player reads most, at a phone's shapes and a landscape window.
#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/PlayerSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/ui/Layout.h"
#include "engine/core/ui/Widgets.h"
#include "frame/MainSceneScript.h"
#include "support/BoardPlay.h"
#include "support/GameFixture.h"

namespace {

struct Ink {
  int left = 0, top = 0, right = 0, bottom = 0;  // in frame pixels, right and bottom past the ink
  int count = 0;
};

std::string PathOf(const engine::SceneObject& object) {
  std::string path = object.name();
  for (const engine::SceneObject* p = object.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

// Frame pixels between two texts' ink, at the least, for a reader to see them apart.
constexpr int kGap = 4;

bool Apart(const Ink& a, const Ink& b) {
  return a.right + kGap <= b.left || b.right + kGap <= a.left || a.bottom + kGap <= b.top || b.bottom + kGap <= a.top;
}

class LargerTextTest : public testing_support::GameFixture {
 protected:
  std::optional<engine::Bitmap> DrawFrame() {
    engine_->Draw();
    return platform_->ReadFrame();
  }

  // Where `label` draws: the pixels that change when it is hidden, looked for within its box's
  // own height around it (a text spilling further than that is already past its box).
  Ink InkOf(engine::Label& label, const engine::Bitmap& with) {
    const engine::RectF box = ToFrame(label.object().WorldRect(), with);
    const float margin = std::max(box.h, 40.f);
    const int x0 = std::max(0, static_cast<int>(box.x - margin)), y0 = std::max(0, static_cast<int>(box.y - margin));
    const int x1 = std::min(with.width, static_cast<int>(box.x + box.w + margin));
    const int y1 = std::min(with.height, static_cast<int>(box.y + box.h + margin));
    const float alpha = label.color.a;
    label.color.a = 0;
    const std::optional<engine::Bitmap> without = DrawFrame();
    label.color.a = alpha;
    Ink ink{with.width, with.height, 0, 0, 0};
    if (!without || without->width != with.width || without->height != with.height) return {};
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const std::uint8_t* a = with.At(x, y);
        const std::uint8_t* b = without->At(x, y);
        if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 24) continue;
        ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1), std::max(ink.bottom, y + 1),
               ink.count + 1};
      }
    return ink;
  }

  engine::RectF ToFrame(engine::RectF r, const engine::Bitmap& frame) {
    const engine::RectF view = engine_->application().visibleRect();
    const float sx = static_cast<float>(frame.width) / view.w, sy = static_cast<float>(frame.height) / view.h;
    return {(r.x - view.x) * sx, (r.y - view.y) * sy, r.w * sx, r.h * sy};
  }

  // Every text shown on the frame: its ink inside its box (a pixel of slack for the glyphs'
  // smoothing) and apart from every other text's ink.
  void CheckShownTexts(const std::string& where) {
    const std::optional<engine::Bitmap> frame = DrawFrame();
    ASSERT_TRUE(frame) << where << ": expected a drawn frame, got none";
    struct Drawn {
      std::string path;
      Ink ink;
    };
    std::vector<Drawn> drawn;
    std::ostringstream faults;
    for (const engine::Scene* scene : {engine_->scenes().activeScene(), &engine_->scenes().persistentScene()})
      for (auto& root : scene->roots())
        for (engine::Label* label : root->GetComponentsInChildren<engine::Label>(false)) {
          if (!label->enabled() || label->text.empty() || label->color.a <= 0) continue;
          if (label->object().name().ends_with("Shadow")) continue;
          const Ink ink = InkOf(*label, *frame);
          if (ink.count < 20) continue;  // under another layer
          const std::string path = PathOf(label->object());
          const engine::RectF box = ToFrame(label->object().WorldRect(), *frame);
          if (ink.left < box.x - 2 || ink.top < box.y - 2 || ink.right > box.x + box.w + 2 ||
              ink.bottom > box.y + box.h + 2)
            faults << "\n  " << path << " \"" << label->text << "\": expected its ink inside " << box.x << "," << box.y
                   << " " << box.w << "x" << box.h << ", got " << ink.left << "," << ink.top << " to " << ink.right
                   << "," << ink.bottom;
          drawn.push_back({path, ink});
        }
    for (std::size_t i = 0; i < drawn.size(); ++i)
      for (std::size_t j = i + 1; j < drawn.size(); ++j)
        if (!Apart(drawn[i].ink, drawn[j].ink))
          faults << "\n  " << drawn[i].path << " and " << drawn[j].path << ": expected " << kGap
                 << " px apart at least, got closer";
    EXPECT_GT(drawn.size(), 3u) << where << ": expected texts on the frame";
    EXPECT_TRUE(faults.str().empty()) << where << ":" << faults.str();
  }

  void AtShape(engine::Vec2 size) {
    platform_->SetScreenSize(size);
    Frames(2);
  }
};

const engine::Vec2 kShapes[] = {{450, 800}, {1080, 1920}, {1280, 720}};

std::string Name(engine::Vec2 size) {
  return std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y));
}

TEST_F(LargerTextTest, TheLobbyFitsWithLargerText) {
  WriteProgress({1, 2});
  Boot(3);
  PlayerSettings::SetLargerText(true);
  MainSceneScript::i()->DisablePanel("Ingame");
  Wait(2);
  for (const engine::Vec2 shape : kShapes) {
    AtShape(shape);
    CheckShownTexts("the lobby at " + Name(shape));
    // The play icon stays clear of the START caption beside it.
    engine::SceneObject* icon = engine_->scenes().FindPath("Canvas/Main/Bottom/Start/Icon");
    engine::SceneObject* caption = engine_->scenes().FindPath("Canvas/Main/Bottom/Start/Label");
    ASSERT_TRUE(icon && caption) << "expected the START button's icon and caption";
    const std::optional<engine::Bitmap> frame = DrawFrame();
    ASSERT_TRUE(frame);
    const Ink ink = InkOf(*caption->GetComponent<engine::Label>(), *frame);
    const engine::RectF iconBox = ToFrame(icon->WorldRect(), *frame);
    EXPECT_GT(ink.left, iconBox.x + iconBox.w + 4) << Name(shape) << ": expected the caption right of the icon at "
                                                   << iconBox.x + iconBox.w << ", got its ink from " << ink.left;
  }
}

TEST_F(LargerTextTest, TheSettingsFitWithLargerText) {
  WriteProgress({1, 2});
  Boot(3);
  PlayerSettings::SetLargerText(true);
  MainSceneScript::i()->DisablePanel("Ingame");
  MainSceneScript::i()->EnablePanel("Setting");
  Wait(2);
  for (const engine::Vec2 shape : kShapes) {
    AtShape(shape);
    CheckShownTexts("the settings at " + Name(shape));
  }
}

TEST_F(LargerTextTest, TheClearPanelFitsWithLargerText) {
  Boot(1);
  PlayerSettings::SetLargerText(true);
  testing_support::ClearBoard(*engine_);
  Wait(3);
  ASSERT_NE(engine_->scenes().FindPath("Canvas/Ingame/GameClear"), nullptr);
  for (const engine::Vec2 shape : kShapes) {
    AtShape(shape);
    CheckShownTexts("the clear panel at " + Name(shape));
  }
}

// A text grows in with its box: while its parent is scaled down it is drawn smaller in the same
// lines, not wrapped again at its full size in the smaller box.
TEST_F(LargerTextTest, ATextGrowingInKeepsItsLines) {
  Boot(1);
  engine::SceneObject* canvas = engine_->scenes().FindPath("Canvas");
  ASSERT_NE(canvas, nullptr);
  engine::SceneObject& pill = engine::Place(*canvas, "GrowingPill", {190, 600, 340, 52});
  engine::Label& label = engine::AddLabel(pill, "New in your gallery!", 26, engine::Color::White(), true);
  std::optional<engine::Bitmap> frame = DrawFrame();
  ASSERT_TRUE(frame);
  const Ink full = InkOf(label, *frame);
  pill.transform().localScale = {0.6f, 0.6f, 1};
  frame = DrawFrame();
  ASSERT_TRUE(frame);
  const Ink small = InkOf(label, *frame);
  ASSERT_GT(full.count, 0);
  ASSERT_GT(small.count, 0);
  const float height = static_cast<float>(small.bottom - small.top) / static_cast<float>(full.bottom - full.top);
  const float width = static_cast<float>(small.right - small.left) / static_cast<float>(full.right - full.left);
  EXPECT_NEAR(height, 0.6f, 0.1f) << "expected the text 0.6 as tall at 0.6 scale, got " << height;
  EXPECT_NEAR(width, 0.6f, 0.1f) << "expected the text 0.6 as wide at 0.6 scale, got " << width;
}

}  // namespace
