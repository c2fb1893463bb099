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
#include "engine/services/AdViews.h"
#include "frame/MainSceneScript.h"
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

float PixelLuminance(const std::uint8_t* p) {
  return 0.2126f * Channel(p[0] / 255.f) + 0.7152f * Channel(p[1] / 255.f) + 0.0722f * Channel(p[2] / 255.f);
}

// WCAG's large text: 24 px, or 18.66 px bold, in the default window.
float NeededContrast(const engine::Label& label) {
  const float px = label.fontSize * kDefaultWindowScale;
  return px >= 24 || (label.bold && px >= 18.66f) ? 3.f : 4.5f;
}

// A soft copy under a text (the title's) only helps it: the text must read without it.
bool IsShadow(const engine::Label& label) { return label.object().name().ends_with("Shadow"); }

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

  std::optional<engine::Bitmap> DrawFrame() {
    engine_->Draw();
    return platform_->ReadFrame();
  }

  // Each text shown, measured on the drawn frame: the frame with the text against the same
  // frame without it (and without its shadow). Its pixels are those the text changes; its
  // contrast is that of its solid strokes (the 90th percentile over those pixels) against what
  // lies under them. Returns how many texts were measured.
  int CheckPixels(std::ostringstream& faint, std::vector<std::string>* measured = nullptr) {
    std::vector<engine::Label*> shown, shadows;
    for (const engine::Label* constLabel : Labels()) {
      auto* label = const_cast<engine::Label*>(constLabel);
      if (!label->object().activeInHierarchy() || !label->enabled() || label->text.empty() || label->color.a <= 0)
        continue;
      (IsShadow(*label) ? shadows : shown).push_back(label);
    }
    std::vector<float> shadowAlphas;
    for (engine::Label* shadow : shadows) {
      shadowAlphas.push_back(shadow->color.a);
      shadow->color.a = 0;
    }
    const std::optional<engine::Bitmap> with = DrawFrame();
    EXPECT_TRUE(with) << "expected a drawn frame, got none";
    const engine::RectF view = engine_->application().visibleRect();
    int count = 0;
    for (engine::Label* label : shown) {
      if (!with) break;
      const float alpha = label->color.a;
      label->color.a = 0;
      const std::optional<engine::Bitmap> without = DrawFrame();
      label->color.a = alpha;
      if (!without || without->width != with->width || without->height != with->height) continue;
      const engine::RectF r = label->object().WorldRect();
      const float sx = static_cast<float>(with->width) / view.w, sy = static_cast<float>(with->height) / view.h;
      const int x0 = std::max(0, static_cast<int>((r.x - view.x) * sx) - 4);
      const int y0 = std::max(0, static_cast<int>((r.y - view.y) * sy) - 4);
      const int x1 = std::min(with->width, static_cast<int>((r.x + r.w - view.x) * sx) + 4);
      const int y1 = std::min(with->height, static_cast<int>((r.y + r.h - view.y) * sy) + 4);
      std::vector<float> ratios;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          const std::uint8_t* a = with->At(x, y);
          const std::uint8_t* b = without->At(x, y);
          if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 24) continue;
          const float la = PixelLuminance(a), lb = PixelLuminance(b);
          ratios.push_back((std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f));
        }
      // A text under another layer (a panel over the lobby) changes nothing worth reading.
      if (ratios.size() < 20) continue;
      std::sort(ratios.begin(), ratios.end());
      const float ratio = ratios[ratios.size() * 9 / 10];
      const float needed = NeededContrast(*label);
      ++count;
      if (measured) measured->push_back(PathOf(label->object()));
      if (ratio < needed)
        faint << "\n  " << PathOf(label->object()) << " \"" << label->text << "\": expected " << needed
              << ":1 on the pixels, got " << ratio << ":1";
    }
    for (std::size_t i = 0; i < shadows.size(); ++i) shadows[i]->color.a = shadowAlphas[i];
    return count;
  }

  // The pixel check of what the screen shows now, which must include every path of `expected`.
  void CheckShownPixels(const std::vector<std::string>& expected) {
    std::ostringstream faint;
    std::vector<std::string> measured;
    CheckPixels(faint, &measured);
    EXPECT_TRUE(faint.str().empty()) << "texts below the contrast they need:" << faint.str();
    for (const std::string& path : expected)
      EXPECT_NE(std::find(measured.begin(), measured.end(), path), measured.end())
          << "expected " << path << " among the texts measured, got none by that path";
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

TEST_F(ReadabilityTest, TheTitleReadsOnItsPictureWithoutTheShadows) {
  StartEngine();
  BootGame(std::nullopt);
  WaitForScene("TitleScene");
  // Across the prompt's pulse, its faintest included.
  for (int moment = 0; moment < 4; ++moment) {
    SCOPED_TRACE(testing::Message() << "at " << moment * 0.6f << " s into the pulse");
    CheckShownPixels({"Canvas/Tagline", "Canvas/Version", "Canvas/Start/Prompt", "Canvas/Logo"});
    Wait(0.6f);
  }
}

TEST_F(ReadabilityTest, TheConsentPromptReadsOnThePixels) {
  adsSettings_ = "consent=on";
  StartEngine();
  BootGame(std::nullopt);
  Wait(1);
  ASSERT_NE(engine_->scenes().FindPath(engine::adviews::kConsentName), nullptr) << "expected the consent prompt";
  CheckScene(false);
  const std::string panel = std::string(engine::adviews::kConsentName) + "/Panel/";
  CheckShownPixels({panel + "Title", panel + "Text", panel + "Accept/Text", panel + "Decline/Text"});
}

TEST_F(ReadabilityTest, TheLobbyItsBannerAndTheSettingsSwitchesReadOnThePixels) {
  WriteProgress({1, 2});
  Boot(3);
  MainSceneScript::i()->DisablePanel("Ingame");
  Wait(2);
  ASSERT_NE(engine_->scenes().FindPath(engine::adviews::kBannerName), nullptr) << "expected the banner";
  CheckScene(true);
  const std::string banner = std::string(engine::adviews::kBannerName) + "/";
  CheckShownPixels({banner + "Title", banner + "Line", banner + "Badge"});
  MainSceneScript::i()->EnablePanel("Setting");
  Wait(1);
  CheckShownPixels({"Canvas/Setting/Card/Music/On/Label", "Canvas/Setting/Card/ReduceMotion/Off/Label",
                    "Canvas/Setting/Card/Version"});
}

}  // namespace
