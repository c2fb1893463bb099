/*
 * Checks that a DrawList records canvas calls faithfully and that two recordings can be compared.
 * Draw sends one Frame to a Canvas; Recorded hands it a DrawList as that canvas, and
 * RecordingCanvas turns the calls it receives into strings, so a replay can be held against a
 * direct drawing. The comparison tests change a base frame in some respect and ask SamePicture for
 * a yes or no, or ChangeFrom for the areas that differ. Replay hands on the same texture objects,
 * so a texture has to outlive the lists that drew it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/DrawList.h"

namespace {

using engine::Color;
using engine::DrawList;
using engine::RectF;
using engine::RectI;
using engine::TextAlign;
using engine::TextStyle;
using engine::Texture;

// Streams print six significant digits by default, so floats that differ only beyond that give the
// same string.
std::string Show(RectF r) {
  std::ostringstream s;
  s << r.x << "," << r.y << "," << r.w << "," << r.h;
  return s.str();
}
std::string Show(Color c) {
  std::ostringstream s;
  s << c.r << "," << c.g << "," << c.b << "," << c.a;
  return s.str();
}

// Writes down every call with all its values, the texture's address included.
class RecordingCanvas : public engine::Canvas {
 public:
  void Clear(Color color) override { calls.push_back("Clear " + Show(color)); }
  void DrawTexture(const Texture& texture, RectI src, RectF dst, Color tint) override {
    std::ostringstream s;
    s << "DrawTexture " << &texture << " " << src.x << "," << src.y << "," << src.w << "," << src.h << " " << Show(dst)
      << " " << Show(tint);
    calls.push_back(s.str());
  }
  void FillRect(RectF dst, Color color) override { calls.push_back("FillRect " + Show(dst) + " " + Show(color)); }
  void DrawOutline(RectF rect, float thickness, float radius, Color color) override {
    std::ostringstream s;
    s << "DrawOutline " << Show(rect) << " " << thickness << " " << radius << " " << Show(color);
    calls.push_back(s.str());
  }
  void DrawText(std::string_view utf8, RectF box, const TextStyle& style) override {
    std::ostringstream s;
    // The text is copied into the stream here, so the view need not outlive the call. The quotes
    // keep an empty text visible.
    s << "DrawText '" << utf8 << "' " << Show(box) << " " << style.sizePx << " " << Show(style.color) << " "
      << static_cast<int>(style.align) << " " << style.bold;
    calls.push_back(s.str());
  }
  void PushClip(RectF clip) override { calls.push_back("PushClip " + Show(clip)); }
  void PopClip() override { calls.push_back("PopClip"); }
  std::vector<std::string> calls;
};

// The values of a small frame that uses every kind of call.
struct Frame {
  Color clear{0.1f, 0.2f, 0.3f, 1};
  // Draw dereferences it, so it has to be set first; Base points it at card_.
  const Texture* texture = nullptr;
  RectI src{1, 2, 30, 40};
  RectF dst{10.5f, 20, 300, 400};
  Color tint{1, 1, 1, 0.5f};
  RectF fill{0, 1200, 720, 80};
  Color fillColor{0, 0, 0, 0.75f};
  RectF clip{0, 100, 720, 900};
  RectF outline{90, 300, 200, 120};
  float outlineThickness = 5;
  float outlineRadius = 13;
  Color outlineColor{1, 0.97f, 0.78f, 1};
  std::vector<std::string> texts{"CHAPTER 1", "Stage 3"};
  RectF box{0, 50, 720, 60};
  TextStyle style{40, Color::White(), TextAlign::Left, true};
  // Swaps the fill and the image inside the clip while all values stay equal, so only the order of
  // calls differs.
  bool fillFirst = false;
  // Further calls, made after the outline at the very end; an empty function adds none.
  std::function<void(engine::Canvas&)> extra;
};

// Makes eight calls for the base frame: clear, push clip, image, fill, pop clip, two texts and the
// outline. Exactly one of the two fill lines runs, so fillFirst changes the order and not the
// number.
void Draw(engine::Canvas& canvas, const Frame& f) {
  canvas.Clear(f.clear);
  canvas.PushClip(f.clip);
  if (f.fillFirst) canvas.FillRect(f.fill, f.fillColor);
  canvas.DrawTexture(*f.texture, f.src, f.dst, f.tint);
  if (!f.fillFirst) canvas.FillRect(f.fill, f.fillColor);
  canvas.PopClip();
  for (const std::string& text : f.texts) canvas.DrawText(text, f.box, f.style);
  canvas.DrawOutline(f.outline, f.outlineThickness, f.outlineRadius, f.outlineColor);
  if (f.extra) f.extra(canvas);
}

class DrawListTest : public ::testing::Test {
 protected:
  Frame Base() const {
    Frame f;
    f.texture = &card_;
    return f;
  }
  DrawList Recorded(const Frame& f) const {
    DrawList list;
    Draw(list, f);
    return list;
  }
  // Same size and same name, so only the identity of the texture tells card_ from other_.
  Texture card_{engine::Bitmap(4, 4), "card"};
  Texture other_{engine::Bitmap(4, 4), "card"};
};

TEST_F(DrawListTest, ReplayMakesTheRecordedCallsInOrder) {
  Frame f = Base();
  // Adds an image with a default source rect and an empty text with a default style, which brings
  // the frame to ten calls.
  f.extra = [&](engine::Canvas& c) {
    c.DrawTexture(other_, {}, {0, 0, 720, 1280}, Color::White());
    c.DrawText("", {1, 2, 3, 4}, {});
  };
  RecordingCanvas direct;
  Draw(direct, f);
  DrawList list = Recorded(f);
  RecordingCanvas replayed;
  list.Replay(replayed);
  EXPECT_EQ(list.size(), direct.calls.size()) << "expected one recorded call per call made";
  // Stops the test on a mismatch, since the loop below indexes replayed.calls by the length of
  // direct.calls.
  ASSERT_EQ(replayed.calls.size(), direct.calls.size())
      << "expected " << direct.calls.size() << " calls, got " << replayed.calls.size();
  for (std::size_t i = 0; i < direct.calls.size(); ++i) EXPECT_EQ(replayed.calls[i], direct.calls[i]) << "call " << i;
}

TEST_F(DrawListTest, ReplayWithinAnAreaLeavesOutOnlyWhatLiesWhollyOutsideIt) {
  DrawList list;
  list.Clear(Color::Black());
  list.PushClip({0, 0, 720, 640});
  list.DrawTexture(card_, {}, {0, 0, 100, 100}, Color::White());      // inside
  list.DrawTexture(card_, {}, {500, 500, 100, 100}, Color::White());  // outside
  list.FillRect({90, 90, 400, 20}, Color::White());                   // reaches in
  list.DrawOutline({600, 0, 100, 100}, 4, 8, Color::White());         // outside
  list.PopClip();
  list.DrawText("far away", {600, 1200, 100, 40}, {});  // a text may reach anywhere
  RecordingCanvas all, some;
  list.Replay(all);
  // The area ends at 200 both ways. The fill spans x 90 to 490 and y 90 to 110, so it overlaps and
  // is replayed uncut; the second image starts at 500 and the outline at x 600, so both are left
  // out.
  list.ReplayWithin(some, {0, 0, 200, 200});
  std::vector<std::string> expected;
  // Indexes into the full replay; the gaps at 3 and 5 are the second image and the outline. The
  // push at 1 and the pop at 6 both stay, which keeps the clips balanced.
  for (std::size_t i : {0, 1, 2, 4, 6, 7}) expected.push_back(all.calls[i]);
  EXPECT_EQ(some.calls, expected);
}

TEST_F(DrawListTest, IdenticalFramesAreTheSamePicture) {
  // Each side builds its own frame with its own strings, so the match has to rest on values and
  // not on addresses.
  EXPECT_TRUE(Recorded(Base()).SamePicture(Recorded(Base())));
  EXPECT_TRUE(DrawList().SamePicture(DrawList())) << "expected two empty frames to be the same picture";
}

TEST_F(DrawListTest, TexturesCompareByIdNotByAddress) {
  Texture copy = card_;  // the same pixels under the same id, at another address
  Frame f = Base();
  f.texture = &copy;
  EXPECT_TRUE(Recorded(Base()).SamePicture(Recorded(f)));
  f.texture = &other_;  // equal pixels, but another texture
  EXPECT_FALSE(Recorded(Base()).SamePicture(Recorded(f)));
}

// The comparison allows no tolerance: a width of 300.001 against 300 is already another picture.
TEST_F(DrawListTest, AnySingleDifferenceIsAnotherPicture) {
  struct Case {
    const char* what;
    std::function<void(Frame&)> change;
  };
  const Case cases[] = {
      {"clear colour", [](Frame& f) { f.clear.b = 0.31f; }},
      {"source x", [](Frame& f) { f.src.x = 2; }},
      {"source height", [](Frame& f) { f.src.h = 41; }},
      {"destination x", [](Frame& f) { f.dst.x = 10.25f; }},
      {"destination width", [](Frame& f) { f.dst.w = 300.001f; }},
      {"tint alpha", [](Frame& f) { f.tint.a = 0.51f; }},
      {"tint red", [](Frame& f) { f.tint.r = 0.99f; }},
      {"fill rect", [](Frame& f) { f.fill.y = 1201; }},
      {"fill colour", [](Frame& f) { f.fillColor.g = 0.01f; }},
      {"clip", [](Frame& f) { f.clip.h = 899; }},
      {"text", [](Frame& f) { f.texts[1] = "Stage 4"; }},
      {"text split elsewhere",
       [](Frame& f) {
         // Joined together, these texts give the same characters as the base pair, so only the
         // place where one text ends and the next begins tells them apart.
         f.texts = {"CHAPTER ", "1Stage 3"};
       }},
      {"text box", [](Frame& f) { f.box.w = 700; }},
      {"text size", [](Frame& f) { f.style.sizePx = 41; }},
      {"text colour", [](Frame& f) { f.style.color.a = 0.9f; }},
      {"text alignment", [](Frame& f) { f.style.align = TextAlign::Center; }},
      {"bold", [](Frame& f) { f.style.bold = false; }},
      {"outline", [](Frame& f) { f.outline.w = 201; }},
      {"outline thickness", [](Frame& f) { f.outlineThickness = 3; }},
      {"outline corners", [](Frame& f) { f.outlineRadius = 12; }},
      {"outline colour", [](Frame& f) { f.outlineColor.b = 0.8f; }},
      {"order", [](Frame& f) { f.fillFirst = true; }},
      {"a missing call", [](Frame& f) { f.texts.pop_back(); }},
      {"an extra fill", [](Frame& f) { f.extra = [](engine::Canvas& c) { c.FillRect({}, {}); }; }},
      {"an extra clip",
       [](Frame& f) {
         // Nothing is drawn between the two calls, yet the lists must differ: SamePicture compares
         // the calls, not the pixels they would give.
         f.extra = [](engine::Canvas& c) {
           c.PushClip({0, 0, 720, 1280});
           c.PopClip();
         };
       }},
  };
  const DrawList base = Recorded(Base());
  for (const Case& c : cases) {
    // A fresh frame per case keeps one case's change out of the next.
    Frame f = Base();
    c.change(f);
    DrawList changed = Recorded(f);
    EXPECT_FALSE(base.SamePicture(changed))
        << "expected another picture for a different " << c.what << ", got the same";
    // Matters when one list is longer. The extra fill comes last, so base is the exact beginning
    // of the changed list, and a loop over base's calls alone would find no difference.
    EXPECT_FALSE(changed.SamePicture(base)) << "expected the comparison to be symmetric for " << c.what;
  }
}

TEST_F(DrawListTest, ResetKeepsNothingOfTheLastFrame) {
  DrawList list = Recorded(Base());
  list.Reset();
  EXPECT_EQ(list.size(), 0u) << "expected no calls after Reset, got " << list.size();
  EXPECT_TRUE(list.SamePicture(DrawList()));
  RecordingCanvas replayed;
  list.Replay(replayed);
  EXPECT_TRUE(replayed.calls.empty()) << "expected nothing replayed, got " << replayed.calls.size() << " calls";

  Frame next = Base();
  // One text instead of two, so seven calls follow eight. A call or text left over from the first
  // frame would make the list differ from a fresh recording.
  next.texts = {"PAUSE"};
  Draw(list, next);
  EXPECT_TRUE(list.SamePicture(Recorded(next))) << "expected a reused list to equal a fresh one of the same frame";
}

TEST_F(DrawListTest, SwappingKeepsTheLastPresentedFrame) {
  Frame second = Base();
  second.tint.a = 1;
  DrawList presented = Recorded(Base());
  DrawList current = Recorded(second);
  // Unqualified, so argument-dependent lookup finds the swap in DrawList's own namespace.
  swap(presented, current);
  EXPECT_TRUE(presented.SamePicture(Recorded(second)));
  EXPECT_TRUE(current.SamePicture(Recorded(Base())));
  // Only moved is read from here on; what presented holds after the move is left open.
  DrawList moved = std::move(presented);
  EXPECT_TRUE(moved.SamePicture(Recorded(second)));
}

}  // namespace

namespace {

// Edges count as inside, so a rect that fills outer exactly passes.
bool Inside(RectF inner, RectF outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}
// Strict comparisons: rects that merely share an edge do not overlap, so an area may end right
// where a spared rect begins.
bool Overlaps(RectF a, RectF b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }

// Texts reach 30 px past either side of their box, as a wide text centred in a narrow box does.
RectF WideText(std::string_view, RectF box, const TextStyle&) { return {box.x - 30, box.y, box.w + 60, box.h}; }

// A moved image must be held both where it was and where it is now. Rects are expected in full,
// not cut to the clip: base.dst starts at y 20 although the clip starts at y 100.
TEST_F(DrawListTest, ChangeFromHoldsWhatDifferedBeforeAndNowAndNothingElse) {
  const Frame base = Base();
  struct Case {
    const char* what;
    std::function<void(Frame&)> change;
    // True when the change is not confined to areas, as with another clear colour or an added
    // clip; covered and spared are then not checked.
    bool whole;
    std::vector<RectF> covered;  // each inside one area
    // Keeps the areas tight. In the case of the swapped calls the spared rect lies between the
    // image, which ends at y 420, and the fill, which starts at y 1200; one area merged over both
    // would take it in.
    std::vector<RectF> spared;   // overlapping none
  };
  // The base box after WideText: x is 0 - 30 = -30 and the width 720 + 60 = 780.
  const RectF wideBox{-30, 50, 780, 60};
  const Case cases[] = {
      {"nothing", [](Frame&) {}, false, {}, {base.dst, base.box, base.outline}},
      {"an image moved",
       [](Frame& f) {
         f.dst = {400, 700, 100, 100};
       },
       false,
       {base.dst, {400, 700, 100, 100}},
       {base.fill}},
      {"a text changed, drawn past its box",
       [](Frame& f) { f.texts[1] = "Stage 4"; },
       false,
       {wideBox},
       {base.outline, base.fill}},
      {"a clip moved",
       [](Frame& f) {
         f.clip = {0, 0, 100, 100};
       },
       false,
       {base.clip, {0, 0, 100, 100}},
       {base.fill}},
      {"the clear colour", [](Frame& f) { f.clear = Color::Black(); }, true, {}, {}},
      {"a call came",
       [](Frame& f) { f.extra = [](engine::Canvas& c) {
                        // Ends at y 14 while base.dst starts at y 20, so an area with more than 6
                        // px to spare below would hit a spared rect.
                        c.FillRect({5, 6, 7, 8}, Color::White());
                      }; },
       false,
       {{5, 6, 7, 8}},
       {base.dst, base.box, base.outline}},
      {"a text went", [](Frame& f) { f.texts.pop_back(); }, false, {wideBox}, {base.outline, base.fill}},
      {"a clip came",
       [](Frame& f) {
         // Even a clip with nothing drawn inside asks for the whole picture, unlike the moved clip
         // above, whose old and new rects are enough.
         f.extra = [](engine::Canvas& c) {
           c.PushClip({0, 0, 10, 10});
           c.PopClip();
         };
       },
       true,
       {},
       {}},
      {"calls swapped places",
       [](Frame& f) { f.fillFirst = true; },
       false,
       {base.dst, base.fill},
       {{400, 600, 100, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frame now = base;
    c.change(now);
    // When a text goes, the outline moves one place forward in the list and must still be spared,
    // so calls after a gap cannot be matched by index alone.
    const DrawList::Change change = Recorded(now).ChangeFrom(Recorded(base), WideText);
    EXPECT_EQ(change.whole, c.whole);
    if (c.whole) continue;
    EXPECT_LE(change.areas.size(), DrawList::kMaxAreas);
    // A case that expects no rect is one where nothing changed, so none() has to agree.
    EXPECT_EQ(change.none(), c.covered.empty());
    for (const RectF& r : c.covered) {
      // One single area has to hold the rect; two areas that cover it together do not pass.
      bool held = false;
      for (const RectF& a : change.areas) held = held || Inside(r, a);
      EXPECT_TRUE(held) << "expected an area to hold " << Show(r);
    }
    for (const RectF& r : c.spared)
      for (const RectF& a : change.areas) EXPECT_FALSE(Overlaps(r, a)) << Show(a) << " takes in " << Show(r);
  }
}

TEST_F(DrawListTest, ChangesApartStayApartUpToTheLimitThenMergeIntoFewerAreas) {
  std::vector<RectF> spots;
  // Spots of 20 px lie 100 px apart across and 150 px down, so neither they nor their shifted
  // copies touch each other.
  for (int i = 0; i < 7; ++i) spots.push_back({static_cast<float>(i * 100), static_cast<float>(i * 150), 20, 20});
  auto frame = [&](float shift) {
    DrawList list;
    list.Clear(Color::Black());
    for (const RectF& s : spots) list.FillRect({s.x + shift, s.y, s.w, s.h}, Color::White());
    return list;
  };
  for (std::size_t count : {std::size_t{2}, spots.size()}) {
    SCOPED_TRACE(count);
    DrawList before = frame(0), now = frame(0);
    // Records again into a used list, so the comparison also runs on one that has been reset.
    now.Reset();
    now.Clear(Color::Black());
    for (std::size_t i = 0; i < spots.size(); ++i)
      now.FillRect({spots[i].x + (i < count ? 5.f : 0.f), spots[i].y, spots[i].w, spots[i].h}, Color::White());
    // Neither list holds a text, so there is nothing to measure and nullptr is passed.
    const DrawList::Change change = now.ChangeFrom(before, nullptr);
    ASSERT_FALSE(change.whole);
    // Two changes must give two areas; seven give seven or the limit, whichever is less.
    EXPECT_EQ(change.areas.size(), std::min(count, DrawList::kMaxAreas));
    for (std::size_t i = 0; i < count; ++i) {
      bool held = false;
      // A spot covers x to x + 20 before and x + 5 to x + 25 now, so both together are 25 wide;
      // spot 1 gives {100, 150, 25, 20}.
      for (const RectF& a : change.areas) held = held || Inside({spots[i].x, spots[i].y, 25, 20}, a);
      EXPECT_TRUE(held) << "expected an area to hold spot " << i;
    }
    // Spot 4 stands still only in this round; with all seven moved it is itself a change and
    // belongs in an area.
    if (count == 2) {
      for (const RectF& a : change.areas) EXPECT_FALSE(Overlaps(a, spots[4])) << "an unchanged spot is in an area";
    }
  }
}

}  // namespace
