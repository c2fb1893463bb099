#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/ui/Widgets.h"
#include "support/GameFixture.h"

namespace {

// The default window is 450 px wide: a design pixel is 0.625 of a window pixel there.
constexpr float kDefaultWindowScale = 450.f / 720.f;
constexpr float kSmallestWindowText = 14;

float Channel(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(engine::Color c) { return 0.2126f * Channel(c.r) + 0.7152f * Channel(c.g) + 0.0722f * Channel(c.b); }
float Contrast(engine::Color a, engine::Color b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
engine::Color Over(engine::Color top, engine::Color bottom) {
  return {top.r * top.a + bottom.r * (1 - top.a), top.g * top.a + bottom.g * (1 - top.a),
          top.b * top.a + bottom.b * (1 - top.a), 1};
}

std::string PathOf(const engine::SceneObject& object) {
  std::string path = object.name();
  for (const engine::SceneObject* p = object.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

// The solid colour a label is read against: the nearest image at or above it that is a plain
// colour or one of the tinted interface shapes. None where text sits on a picture, which the
// designer checks by eye.
const engine::Image* Backing(const engine::SceneObject& label) {
  for (const engine::SceneObject* o = &label; o; o = o->parent()) {
    const auto* image = o->GetComponent<engine::Image>();
    if (!image || image->color.a < 0.05f) continue;
    const bool shape = !image->sprite || image->sprite->name.starts_with("Images/UI/") ||
                       image->sprite->name.find("rounded") != std::string::npos;
    if (!shape || image->color.a < 0.9f) return nullptr;
    return image;
  }
  return nullptr;
}

class ReadabilityTest : public testing_support::GameFixture {
 protected:
  // Every label of every loaded scene, shown or not: panels and list templates included.
  std::vector<const engine::Label*> Labels() {
    std::vector<const engine::Label*> out;
    for (const engine::Scene* scene : {engine_->scenes().activeScene(), &engine_->scenes().persistentScene()})
      for (auto& root : scene->roots())
        for (const engine::Label* label : root->GetComponentsInChildren<engine::Label>(true)) out.push_back(label);
    return out;
  }

  // `buttons`: the scene has buttons with texts, so the walk must find some to check.
  void CheckScene(bool buttons) {
    std::ostringstream small, faint, cut;
    int checked = 0;
    for (const engine::Label* label : Labels()) {
      const engine::SceneObject& object = label->object();
      // A text its box cannot hold is cut short with an ellipsis: none of the game's own may be.
      const engine::TextStyle style{label->fontSize, label->color, label->align, label->bold};
      if (platform_->canvas().TextIsCut(label->text, object.WorldRect(), style))
        cut << "\n  " << PathOf(object) << " \"" << label->text << "\"";
      if (label->fontSize * kDefaultWindowScale < kSmallestWindowText - 0.01f)
        small << "\n  " << PathOf(object) << ": " << label->fontSize << " design px";
      const engine::Image* back = Backing(object);
      if (!back) continue;
      ++checked;
      const engine::Color text = Over(label->color, back->color);
      const float ratio = Contrast(text, back->color);
      const float needed = label->fontSize >= 24 ? 3.f : 4.5f;
      if (ratio < needed)
        faint << "\n  " << PathOf(object) << " \"" << label->text << "\": " << ratio << ":1, needs " << needed;
    }
    EXPECT_TRUE(small.str().empty()) << "texts under " << kSmallestWindowText
                                     << " px in the default window:" << small.str();
    EXPECT_TRUE(faint.str().empty()) << "texts below the contrast they need:" << faint.str();
    EXPECT_TRUE(cut.str().empty()) << "texts longer than their boxes hold:" << cut.str();
    if (buttons) {
      EXPECT_GT(checked, 10) << "expected the walk to find the buttons' texts";
    }
  }
};

TEST_F(ReadabilityTest, EveryTextOfTheMainSceneIsLargeClearAndWhole) {
  Boot(1);
  CheckScene(true);
}

TEST_F(ReadabilityTest, EveryTextOfTheTitleIsLargeClearAndWhole) {
  StartEngine();
  BootGame(std::nullopt);
  WaitForScene("TitleScene");
  CheckScene(false);
}

}  // namespace
