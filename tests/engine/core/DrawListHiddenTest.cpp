/*
 * Checks that replaying a recorded draw list leaves out calls that later opaque calls hide
 * completely. Each case is a function that draws on a canvas; it runs once into a list and once
 * straight into a logging canvas, and the list is then replayed into a second logger. The replay's
 * log must match the expected calls, while the direct log gives the number of calls that should
 * have been recorded. Two further tests cover how long a list holds its textures and how lists are
 * compared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/DrawList.h"

namespace {

using engine::Canvas;
using engine::Color;
using engine::DrawList;
using engine::RectF;
using engine::RectI;
using engine::Texture;

// A stream prints whole floats without decimals, and the expected strings below rely on that:
// "0,0,720,1280".
std::string Show(RectF r) {
  std::ostringstream s;
  s << r.x << "," << r.y << "," << r.w << "," << r.h;
  return s.str();
}

// What reaches the canvas: each call's kind and rectangle.
class Calls : public Canvas {
 public:
  void Clear(Color) override { calls.push_back("Clear"); }
  // The source rectangle and the tint are not logged, so a wrong tint would go unnoticed; only the
  // kind, place and order of the calls are compared.
  void DrawTexture(const Texture&, RectI, RectF dst, Color) override { calls.push_back("Texture " + Show(dst)); }
  void DrawOpaqueTexture(const Texture&, RectI, RectF dst, Color) override { calls.push_back("Opaque " + Show(dst)); }
  void FillRect(RectF dst, Color) override { calls.push_back("Fill " + Show(dst)); }
  void DrawOutline(RectF rect, float, float, Color) override { calls.push_back("Outline " + Show(rect)); }
  void DrawText(std::string_view, RectF box, const engine::TextStyle&) override {
    calls.push_back("Text " + Show(box));
  }
  void PushClip(RectF clip) override { calls.push_back("Clip " + Show(clip)); }
  void PopClip() override { calls.push_back("Pop"); }
  std::vector<std::string> calls;
};

// One shared texture that lives until the program ends, since the draw calls take it by reference
// and a list is replayed after the drawing function has returned. Its pixels do not matter: a case
// declares the picture opaque by the method it calls.
const Texture& Picture() {
  static const Texture picture{engine::Bitmap(4, 4), "picture"};
  return picture;
}

// The panel lies wholly inside the screen, spanning 20 to 700 across and 300 to 700 down, and the
// top rectangle is the screen's upper half. The cases depend on how these overlap.
constexpr RectF kScreen{0, 0, 720, 1280};
constexpr RectF kPanel{20, 300, 680, 400};
constexpr RectF kTop{0, 0, 720, 640};
const Color kOpaque = Color::White();
const Color kHalf{1, 1, 1, 0.5f};

// The drawing function runs twice per case, so it must make the same calls each time. Without a
// screen rectangle the replay is not told how much of the canvas is visible.
struct Case {
  const char* what;
  std::function<void(Canvas&)> draw;
  std::vector<std::string> shown;
  std::optional<RectF> screen = std::nullopt;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class DrawListHiddenTest : public ::testing::TestWithParam<Case> {};

TEST_P(DrawListHiddenTest, SkipsOnlyWhatLaterOpaqueCallsCoverWhole) {
  const Case& c = GetParam();
  DrawList list;
  c.draw(list);
  Calls direct;
  c.draw(direct);
  Calls replayed;
  list.Replay(replayed, c.screen);
  EXPECT_EQ(replayed.calls, c.shown) << c.what;
  // Clips and pops count as calls too, so the list must record those as well.
  EXPECT_EQ(list.size(), direct.calls.size()) << "everything is recorded; only the replay skips";
}

INSTANTIATE_TEST_SUITE_P(
    Frames, DrawListHiddenTest,
    ::testing::Values(Case{"a fill under an opaque picture of its size",
                           [](Canvas& c) {
                             c.FillRect(kScreen, kOpaque);
                             // A dark tint with full alpha still hides what is below, and a call
                             // of exactly the same size counts as covered.
                             c.DrawOpaqueTexture(Picture(), {}, kScreen, {0.2f, 0.2f, 0.2f, 1});
                           },
                           {"Opaque 0,0,720,1280"}},
                      Case{"a translucent tint lets the fill show through",
                           [](Canvas& c) {
                             c.FillRect(kScreen, kOpaque);
                             // The pixels are opaque, but the tint's alpha of 0.5 makes the result
                             // translucent.
                             c.DrawOpaqueTexture(Picture(), {}, kScreen, kHalf);
                           },
                           {"Fill 0,0,720,1280", "Opaque 0,0,720,1280"}},
                      Case{"a picture not known to be opaque hides nothing",
                           [](Canvas& c) {
                             c.FillRect(kScreen, kOpaque);
                             c.DrawTexture(Picture(), {}, kScreen, kOpaque);
                           },
                           {"Fill 0,0,720,1280", "Texture 0,0,720,1280"}},
                      Case{"a fill reaching past the picture shows",
                           [](Canvas& c) {
                             // One unit taller than the picture is enough to keep the whole fill,
                             // as calls are skipped whole and never trimmed.
                             c.FillRect({0, 0, 720, 1281}, kOpaque);
                             c.DrawOpaqueTexture(Picture(), {}, kScreen, kOpaque);
                           },
                           {"Fill 0,0,720,1281", "Opaque 0,0,720,1280"}},
                      Case{"an opaque panel hides what lies inside it, a translucent one nothing",
                           [](Canvas& c) {
                             c.FillRect({40, 320, 100, 100}, kOpaque);
                             c.DrawOutline({40, 320, 100, 100}, 4, 8, kOpaque);
                             c.FillRect({40, 320, 100, 100}, kOpaque);
                             // The translucent panel hides nothing, yet it is itself hidden by the
                             // opaque one after it; the three small calls go because of that last
                             // panel too.
                             c.FillRect(kPanel, kHalf);
                             c.FillRect(kPanel, kOpaque);
                           },
                           {"Fill 20,300,680,400"}},
                      Case{"a panel made translucent keeps what is under it",
                           [](Canvas& c) {
                             c.FillRect({40, 320, 100, 100}, kOpaque);
                             c.FillRect(kPanel, kHalf);
                           },
                           {"Fill 40,320,100,100", "Fill 20,300,680,400"}},
                      Case{"a clipped picture hides only what lies within the clip",
                           [](Canvas& c) {
                             c.FillRect(kScreen, kOpaque);
                             c.FillRect({0, 100, 720, 200}, kOpaque);
                             // Under the clip the picture covers only down to 640. The fill from
                             // 100 to 300 lies within that and is skipped, while the full-screen
                             // fill reaches 1280 and stays.
                             c.PushClip(kTop);
                             c.DrawOpaqueTexture(Picture(), {}, kScreen, kOpaque);
                             c.PopClip();
                           },
                           {"Fill 0,0,720,1280", "Clip 0,0,720,640", "Opaque 0,0,720,1280", "Pop"}},
                      Case{"a fill clipped to inside the picture is hidden, its clip still made",
                           [](Canvas& c) {
                             // The clip cuts the fill down to a small square that the picture
                             // covers, so the fill is skipped. The push and the pop are both
                             // replayed, which keeps the canvas's clip stack balanced.
                             c.PushClip({10, 10, 50, 50});
                             c.FillRect(kScreen, kOpaque);
                             c.PopClip();
                             c.DrawOpaqueTexture(Picture(), {}, kScreen, kOpaque);
                           },
                           {"Clip 10,10,50,50", "Pop", "Opaque 0,0,720,1280"}},
                      Case{"texts are never skipped: their lines may run past the box",
                           [](Canvas& c) {
                             c.DrawText("CHAPTER 1-1", {40, 36, 640, 64}, {});
                             c.DrawOpaqueTexture(Picture(), {}, kScreen, kOpaque);
                           },
                           {"Text 40,36,640,64", "Opaque 0,0,720,1280"}},
                      Case{"what is drawn after the picture shows",
                           [](Canvas& c) {
                             // Order decides: a call can be hidden only by one that comes after
                             // it, so the panel stays although the picture is as large as the
                             // screen.
                             c.DrawOpaqueTexture(Picture(), {}, kScreen, kOpaque);
                             c.FillRect(kPanel, kOpaque);
                             c.DrawTexture(Picture(), {}, kPanel, kHalf);
                           },
                           {"Opaque 0,0,720,1280", "Fill 20,300,680,400", "Texture 20,300,680,400"}},
                      Case{"the clear is skipped when the screen is known to be covered",
                           [](Canvas& c) {
                             // A clear fills the whole canvas, so it can be skipped only when the
                             // given screen rectangle is covered as well.
                             c.Clear(Color::Black());
                             c.FillRect(kScreen, kOpaque);
                             c.DrawOpaqueTexture(Picture(), {}, kScreen, kOpaque);
                           },
                           {"Opaque 0,0,720,1280"},
                           kScreen},
                      Case{"the clear stays while the screen shows more than the picture",
                           [](Canvas& c) {
                             // The screen here runs from -160 to 1440 while the picture ends at 0
                             // and 1280, which leaves strips of 160 above and below where the
                             // clear is seen.
                             c.Clear(Color::Black());
                             c.DrawOpaqueTexture(Picture(), {}, kScreen, kOpaque);
                           },
                           {"Clear", "Opaque 0,0,720,1280"},
                           RectF{0, -160, 720, 1600}},
                      Case{"the clear stays when the screen is not given",
                           [](Canvas& c) {
                             c.Clear(Color::Black());
                             c.DrawOpaqueTexture(Picture(), {}, kScreen, kOpaque);
                           },
                           {"Clear", "Opaque 0,0,720,1280"}},
                      Case{"nothing before a clear shows",
                           [](Canvas& c) {
                             // A clear replaces whatever came before it, wherever it was drawn, so
                             // this works without a screen rectangle.
                             c.FillRect(kPanel, kHalf);
                             c.DrawTexture(Picture(), {}, kPanel, kOpaque);
                             c.Clear(Color::Black());
                           },
                           {"Clear"}}));

TEST(DrawListKeepAlive, HoldsUntilTheListIsResetAndMovesWithASwap) {
  auto texture = std::make_shared<const Texture>(engine::Bitmap(2, 2), "level");
  std::weak_ptr<const Texture> watch = texture;
  DrawList frame, presented;
  // The draw comes before the move below, because the pointer is empty afterwards.
  frame.DrawOpaqueTexture(*texture, {}, kScreen, kOpaque);
  // Moving the pointer in leaves the list as the sole owner, so the weak pointer shows exactly
  // when the list lets go.
  frame.KeepAlive(std::move(texture));
  swap(frame, presented);
  // After the swap this list holds the other one's empty contents, so resetting it must not
  // release the texture.
  frame.Reset();
  EXPECT_FALSE(watch.expired()) << "the frame on screen holds what it shows";
  presented.Reset();
  EXPECT_TRUE(watch.expired());
}

// Texture, rectangle and tint are equal, so only the kind of call tells the two lists apart; the
// comparison must take it into account.
TEST(DrawListOpaque, IsAnotherPictureThanTheSameDrawBlended) {
  DrawList opaque, blended;
  opaque.DrawOpaqueTexture(Picture(), {}, kScreen, kOpaque);
  blended.DrawTexture(Picture(), {}, kScreen, kOpaque);
  EXPECT_FALSE(opaque.SamePicture(blended));
}

}  // namespace
