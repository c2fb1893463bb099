/*
 * Checks how an Image chooses between slicing, stretching, fitting, filling and a custom shader,
 * and that its dump names the same choice. The tests draw into TextureCalls, a canvas that records
 * texture draws and merely counts the other calls, so the number of recorded draws tells the modes
 * apart. DrawMode reads the choice back from the image's JSON dump. The shader tests change the
 * global shader registry and log sink, and have to put both back before their locals go away.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/ui/Shaders.h"
#include "engine/core/ui/Widgets.h"

namespace {

using engine::Color;
using engine::RectF;
using engine::RectI;

// Keeps the texture draws; nothing else is expected of an Image with a sprite.
class TextureCalls : public engine::Canvas {
 public:
  // Holds the texture by id and the rectangles by value, so a record does not depend on the
  // arguments of the draw call.
  struct Call {
    std::uint64_t texture;
    RectI src;
    RectF dst;
  };
  void Clear(Color) override { others++; }
  void DrawTexture(const engine::Texture& texture, RectI src, RectF dst, Color) override {
    calls.push_back({texture.id(), src, dst});
  }
  void FillRect(RectF, Color) override { others++; }
  void DrawOutline(RectF, float, float, Color) override { others++; }
  void DrawText(std::string_view, RectF, const engine::TextStyle&) override { others++; }
  void PushClip(RectF) override { others++; }
  void PopClip() override { others++; }
  std::vector<Call> calls;
  // Counts the calls that are not texture draws without telling them apart; zero proves that an
  // image used its texture alone.
  int others = 0;
};

// The sprite covers its whole 32 x 16 texture. Tests rely on that 2:1 shape and on the width when
// they choose borders and expected rectangles.
std::shared_ptr<const engine::Sprite> MakeSprite(engine::SpriteBorder border) {
  auto texture = std::make_shared<const engine::Texture>(engine::Bitmap(32, 16), "shape");
  return std::make_shared<const engine::Sprite>(engine::Sprite{"shape", texture, {0, 0, 32, 16}, border});
}

std::string DrawMode(const engine::Image& image) {
  nlohmann::ordered_json out;
  image.Dump(out);
  return out.value("draw", "<none>");
}

struct ModeCase {
  const char* what;
  engine::SpriteBorder border;
  engine::ImageDrawMode mode;
  bool preserveAspect;
  // Number of texture draws expected: nine for a full grid of slices, three for one row of slices,
  // one for a sprite drawn whole.
  std::size_t draws;
  const char* dumped;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's description
// instead of its raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.what; }

class ImageDrawModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ImageDrawModeTest, DrawsAsItsDumpSays) {
  const ModeCase& c = GetParam();
  engine::Image image;
  image.sprite = MakeSprite(c.border);
  image.drawMode = c.mode;
  image.preserveAspect = c.preserveAspect;
  TextureCalls canvas;
  image.Draw(canvas, {10.5f, 20.25f, 200, 120});
  EXPECT_EQ(canvas.calls.size(), c.draws) << c.what;
  EXPECT_EQ(canvas.others, 0) << c.what;
  for (auto& call : canvas.calls) EXPECT_EQ(call.texture, image.sprite->texture->id()) << c.what << ": one texture";
  EXPECT_EQ(DrawMode(image), c.dumped) << c.what;
}

// The sprite is 32 wide, so left and right borders of 6 leave a centre of 20 and give three
// columns in a single row. Borders of 16 and 16 use up all 32, no centre is left, and the image
// falls back to stretching although Sliced was asked for. With preserveAspect the borders are
// ignored and one fitted piece is drawn.
INSTANTIATE_TEST_SUITE_P(
    Modes, ImageDrawModeTest,
    ::testing::Values(
        ModeCase{"borders slice by default", {4, 4, 4, 4}, engine::ImageDrawMode::Sliced, false, 9, "sliced"},
        ModeCase{"left and right borders cut three", {6, 0, 6, 0}, engine::ImageDrawMode::Sliced, false, 3, "sliced"},
        ModeCase{"stretching is forced", {4, 4, 4, 4}, engine::ImageDrawMode::Stretched, false, 1, "stretched"},
        ModeCase{"no borders stretch", {}, engine::ImageDrawMode::Sliced, false, 1, "stretched"},
        ModeCase{"borders wider than the sprite stretch",
                 {16, 0, 16, 0},
                 engine::ImageDrawMode::Sliced,
                 false,
                 1,
                 "stretched"},
        ModeCase{"preserveAspect fits as before", {4, 4, 4, 4}, engine::ImageDrawMode::Sliced, true, 1, "fitted"}));

TEST(ImageDraw, APreservedAspectStaysStretchedWholeInsideTheRectangle) {
  engine::Image image;
  image.sprite = MakeSprite({4, 4, 4, 4});
  image.preserveAspect = true;
  TextureCalls canvas;
  image.Draw(canvas, {0, 0, 100, 100});
  ASSERT_EQ(canvas.calls.size(), 1u);
  EXPECT_EQ(canvas.calls[0].src.w, 32);
  // The width limits the fit: 100 / 32 = 3.125, so the height becomes 16 * 3.125 = 50 and the
  // spare 50 is split into 25 above and 25 below.
  EXPECT_EQ(canvas.calls[0].dst.y, 25) << "a 2:1 sprite fitted into a square is centred";
  EXPECT_EQ(canvas.calls[0].dst.h, 50);
}

TEST(ImageDraw, WithoutASpriteItFillsAndDumpsSo) {
  engine::Image image;
  TextureCalls canvas;
  image.Draw(canvas, {0, 0, 10, 10});
  EXPECT_TRUE(canvas.calls.empty());
  EXPECT_EQ(canvas.others, 1);
  EXPECT_EQ(DrawMode(image), "fill");
}

class ImageShaderTest : public ::testing::Test {
 protected:
  // The registry outlives the test, while a registered shader may capture the test's locals by
  // reference, so the name is removed after each test, also when an assertion ended it early.
  void TearDown() override { engine::UnregisterShader(name_); }
  // Remembers the name for TearDown. There is room for one name only, so a second call in the same
  // test would leave the first shader registered.
  std::shared_ptr<engine::Material> MaterialNamed(std::string name) {
    name_ = std::move(name);
    return std::make_shared<engine::Material>(name_);
  }
  std::string name_;
};

TEST_F(ImageShaderTest, ARegisteredShaderDrawsWithTheMaterialsParameters) {
  engine::Image image;
  image.sprite = MakeSprite({4, 4, 4, 4});
  image.material = MaterialNamed("ImageDrawTest.Tint");
  image.material->SetFloat("_Amount", 0.25f);
  std::vector<float> seen;
  engine::RegisterShader(name_, [&](engine::Canvas& canvas, const engine::Sprite& sprite, RectF rect, Color tint,
                                    const engine::Material& material) {
    seen.push_back(material.GetFloat("_Amount"));
    // FillRect lands in `others`, so an empty `calls` below shows that the image added no texture
    // draw of its own.
    canvas.FillRect(rect, tint);
    EXPECT_EQ(&sprite, image.sprite.get());
  });
  TextureCalls canvas;
  image.Draw(canvas, {0, 0, 64, 64});
  EXPECT_EQ(seen, std::vector<float>{0.25f}) << "the shader draws once, reading the material";
  EXPECT_TRUE(canvas.calls.empty()) << "the shader draws instead of the slices";
  EXPECT_EQ(DrawMode(image), "shader");
}

TEST_F(ImageShaderTest, AnUnknownShaderDrawsPlainlyAndIsReportedOnceByName) {
  std::vector<std::string> warnings;
  auto previous = engine::SetLogSink([&](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Warning) warnings.emplace_back(text);
  });
  engine::Image image;
  image.sprite = MakeSprite({4, 4, 4, 4});
  image.material = MaterialNamed("ImageDrawTest.Missing");
  TextureCalls canvas;
  for (int frame = 0; frame < 3; ++frame) image.Draw(canvas, {0, 0, 64, 64});
  engine::Image plain;
  plain.sprite = image.sprite;
  // A material made without a name must count as having no custom shader, so it adds no warning to
  // the one for the missing name.
  plain.material = std::make_shared<engine::Material>();
  plain.Draw(canvas, {0, 0, 64, 64});
  // Restored before the assertions, because a failing ASSERT returns at once and would leave a
  // sink that refers to the dead `warnings`.
  engine::SetLogSink(previous);

  // Three frames of `image` and one draw of `plain` make four draws, each cut into nine slices.
  EXPECT_EQ(canvas.calls.size(), 4u * 9u) << "both draw as if they had no material: sliced";
  ASSERT_EQ(warnings.size(), 1u) << "one warning over three frames, none for \"Default\"";
  EXPECT_NE(warnings[0].find("\"ImageDrawTest.Missing\""), std::string::npos) << warnings[0];
  EXPECT_EQ(DrawMode(image), "sliced");
}

TEST_F(ImageShaderTest, AnUnregisteredShaderStopsDrawing) {
  engine::Image image;
  image.sprite = MakeSprite({});
  image.material = MaterialNamed("ImageDrawTest.Gone");
  int draws = 0;
  engine::RegisterShader(
      name_, [&](engine::Canvas&, const engine::Sprite&, RectF, Color, const engine::Material&) { ++draws; });
  engine::UnregisterShader(name_);
  // Swallows what the image may log about the missing shader, to keep it out of the test output.
  auto previous = engine::SetLogSink([](engine::LogLevel, std::string_view) {});
  TextureCalls canvas;
  image.Draw(canvas, {0, 0, 64, 64});
  engine::SetLogSink(previous);
  EXPECT_EQ(draws, 0);
  // The sprite has no borders, so the plain drawing that replaces the shader is a single stretched
  // piece.
  EXPECT_EQ(canvas.calls.size(), 1u);
}

}  // namespace
