/*
 * Exercises UTF-8 decoding and the breaking of text into lines of single-font runs. The layout
 * gets its font choice, character advance and run width from callbacks, and the tests pass lambdas
 * that make a character 10 px wide, so each expected break can be found by counting characters.
 * Results pass through Lines, which flattens runs to plain strings for comparison with the tables.
 * The last two tests swap in counting callbacks to bound how much text a layout reads and
 * measures.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/sdl/TextRuns.h"

namespace {

using engine::DecodeUtf8;
using engine::LayoutTextRuns;
using engine::TextBox;
using engine::TextLayout;
using engine::TextLine;

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::vector<char32_t> expected;
};

TEST(TextRunsTest, DecodesUtf8AndReplacesWhatIsMalformed) {
  // A malformed sequence costs one U+FFFD per byte that cannot be used: after "a", the two bytes
  // ED 95 of an unfinished three-byte character give two replacements. The literal for the bad
  // continuation is split in two because A is a hex digit and would otherwise be taken into the
  // \xC3 escape.
  const DecodeCase cases[] = {
      {"ascii", "Ab1", {U'A', U'b', U'1'}},
      {"two bytes", "\xC3\xA9", {0xE9}},
      {"three bytes", "\xED\x95\x9C", {0xD55C}},
      {"four bytes", "\xF0\x9F\x83\x8F", {0x1F0CF}},
      {"truncated at the end", "a\xED\x95", {U'a', 0xFFFD, 0xFFFD}},
      {"bad continuation reads the next byte afresh",
       "\xC3"
       "A",
       {0xFFFD, U'A'}},
      {"stray continuation", "\x80z", {0xFFFD, U'z'}},
  };
  for (const DecodeCase& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.name;
}

// Every character is 10 px wide; upper-case letters and Hangul go to the fallback font.
std::vector<TextLine> Layout(const std::string& text, int wrap) {
  // A line count of 0 sets no limit, so these cases test wrapping alone. The width callback
  // decodes the run before counting, since a Hangul syllable is three bytes but one 10 px
  // character.
  return LayoutTextRuns(
             text, {wrap, 0}, [](char32_t c) { return (c >= U'A' && c <= U'Z') || c >= 0xAC00 ? 1 : 0; },
             [](char32_t, int) { return 10; },
             [](const std::string& run, int) { return 10 * static_cast<int>(DecodeUtf8(run).size()); })
      .lines;
}

// Joins the runs of each line and drops their fonts and widths. A line without runs still yields
// an empty string, which is how the blank line in "ab\n\ncd" stays visible to the comparison.
std::vector<std::string> Lines(const std::vector<TextLine>& lines) {
  std::vector<std::string> out;
  for (const TextLine& line : lines) {
    std::string text;
    for (const auto& run : line) text += run.utf8;
    out.push_back(text);
  }
  return out;
}

TEST(TextRunsTest, NeighboursOfOneFontMakeOneMeasuredRun) {
  // The font changes at C and again at e, so six characters become three runs; the last, "ef", is
  // 2 x 10 = 20 px wide.
  auto lines = Layout("abCDef", 0);
  ASSERT_EQ(lines.size(), 1u);
  // Fatal, because the checks below index the runs.
  ASSERT_EQ(lines[0].size(), 3u);
  EXPECT_EQ(lines[0][0].utf8, "ab");
  EXPECT_EQ(lines[0][1].utf8, "CD");
  EXPECT_EQ(lines[0][1].font, 1);
  EXPECT_EQ(lines[0][2].width, 20);
}

struct WrapCase {
  const char* name;
  std::string text;
  int wrap;
  std::vector<std::string> expected;
};

TEST(TextRunsTest, BreaksAtNewlinesSpacesAndBetweenIdeographs) {
  // The space at a break must fit before it is dropped. In "ab cd ef" at 60 px, "ab cd " takes
  // exactly 60, so the line breaks after "cd". At 50 px that space has no room, so the break falls
  // back to the first space and "cd ef" fills the second line. "ab 바닷가" shows the mixed rule: at
  // 40 px one syllable still fits after the space, at 30 px none does.
  const WrapCase cases[] = {
      {"fits", "ab cd", 100, {"ab cd"}},
      {"no wrap width", "ab cd ef gh ij kl", 0, {"ab cd ef gh ij kl"}},
      {"at the last space that fits", "ab cd ef", 60, {"ab cd", "ef"}},
      {"a break needs room for its space", "ab cd ef", 50, {"ab", "cd ef"}},
      {"newline, and an empty line kept", "ab\n\ncd", 0, {"ab", "", "cd"}},
      {"Hangul breaks between syllables", "바닷가마을", 30, {"바닷가", "마을"}},
      {"a word wider than the line is cut", "abcdefgh", 30, {"abc", "def", "gh"}},
      {"Latin then Hangul", "ab 바닷가", 40, {"ab 바", "닷가"}},
      {"no space left at a line's end", "ab 바닷가", 30, {"ab", "바닷가"}},
  };
  for (const WrapCase& c : cases) EXPECT_EQ(Lines(Layout(c.text, c.wrap)), c.expected) << c.name;
}

struct CutCase {
  const char* name;
  std::string text;
  TextBox box;
  std::vector<std::string> expected;
  bool cut;
};

TEST(TextRunsTest, TextPastTheBoxsLinesIsCutAndItsLastLineEndsInAnEllipsis) {
  // The ellipsis counts towards the width. At 50 px "abcdefgh" keeps four letters plus one 10 px
  // ellipsis; with U"..." at 60 px the dots need 30, leaving room for three letters. A space in
  // front of the ellipsis is dropped, a width of 0 still honours the line limit, and a 5 px box
  // shows the ellipsis alone although it does not fit.
  const CutCase cases[] = {
      {"fits its lines", "ab cd ef gh", {60, 2}, {"ab cd", "ef gh"}, false},
      {"one line more than the box holds", "ab cd ef gh ij", {60, 2}, {"ab cd", "ef gh\u2026"}, true},
      {"the ellipsis takes the last letter's room", "abcdefgh", {50, 1}, {"abcd\u2026"}, true},
      {"no space before the ellipsis", "abcd efgh", {50, 1}, {"abcd\u2026"}, true},
      {"paragraphs past the lines", "ab\ncd\nef", {0, 2}, {"ab", "cd\u2026"}, true},
      {"three dots where the font has no ellipsis", "abcdefgh", {60, 1, U"..."}, {"abc..."}, true},
      {"a box narrower than the ellipsis", "abcdefgh", {5, 1}, {"\u2026"}, true},
  };
  for (const CutCase& c : cases) {
    const TextLayout layout = LayoutTextRuns(
        c.text, c.box, [](char32_t) { return 0; }, [](char32_t, int) { return 10; },
        [](const std::string& run, int) { return 10 * static_cast<int>(DecodeUtf8(run).size()); });
    EXPECT_EQ(Lines(layout.lines), c.expected) << c.name;
    EXPECT_EQ(layout.cut, c.cut) << c.name;
  }
}

// Counts what a layout asks of its fonts.
struct Calls {
  int fontFor = 0;
  int advance = 0;
  int measure = 0;
  // Bytes rather than characters, so that measuring ever longer prefixes of the same text would
  // show up even with few calls.
  std::size_t measuredBytes = 0;
};

TextLayout CountedLayout(const std::string& text, TextBox box, Calls& calls) {
  // The lambdas hold references to the caller's counters and add to them without a reset, so each
  // layout needs a fresh Calls.
  return LayoutTextRuns(
      text, box,
      [&](char32_t c) {
        ++calls.fontFor;
        return c >= 0xAC00 ? 1 : 0;
      },
      [&](char32_t, int) {
        ++calls.advance;
        return 10;
      },
      [&](const std::string& run, int) {
        ++calls.measure;
        calls.measuredBytes += run.size();
        return 10 * static_cast<int>(DecodeUtf8(run).size());
      });
}

std::string Repeat(std::string_view piece, std::size_t characters) {
  std::string out;
  // The piece must decode to at least one character, or the loop would not advance. Whole pieces
  // are appended, so the result may run over: 12-character "lorem ipsum " asked for 100000 gives
  // 8334 pieces, 100008 characters.
  const std::size_t perPiece = DecodeUtf8(piece).size();
  for (std::size_t n = 0; n < characters; n += perPiece) out += piece;
  return out;
}

struct LongCase {
  const char* name;
  std::string text;
};

TEST(TextRunsTest, AHundredThousandCharactersCostWhatTheBoxHolds) {
  const LongCase cases[] = {
      {"one word", std::string(100000, 'a')},
      {"many words", Repeat("lorem ipsum ", 100000)},
      {"Hangul", Repeat("\uBC14\uB2F7\uAC00", 100000)},
  };
  for (const LongCase& c : cases) {
    // Three lines of 30 characters.
    Calls calls;
    const TextLayout layout = CountedLayout(c.text, {300, 3}, calls);
    // Fatal, since back() below needs a line.
    ASSERT_EQ(layout.lines.size(), 3u) << c.name;
    EXPECT_TRUE(layout.cut) << c.name;
    const std::string last = Lines(layout.lines).back();
    // U+2026 takes three bytes in UTF-8, hence the last three bytes of the line.
    EXPECT_EQ(last.substr(last.size() - 3), "\u2026") << c.name << ": expected the last line to end in an ellipsis";
    for (const std::string& line : Lines(layout.lines))
      EXPECT_LE(DecodeUtf8(line).size(), 30u) << c.name << ": expected a line within the box, got " << line;
    // The box holds 3 x 30 = 90 characters, so 200 leaves room for some reading ahead but is far
    // below the text's 100000.
    EXPECT_LE(calls.fontFor, 200) << c.name << ": expected the text read only as far as the box holds";
    EXPECT_LE(calls.advance, 200) << c.name;
    EXPECT_LE(calls.measure, 6) << c.name << ": expected one measure per run";
    // Ninety Hangul syllables are 270 bytes; the limit leaves a margin for the ellipsis and little
    // else.
    EXPECT_LE(calls.measuredBytes, 400u) << c.name;
  }
}

TEST(TextRunsTest, WithoutALineLimitEveryCharacterIsAskedForOnceAndEachRunMeasuredOnce) {
  for (const std::string& text : {Repeat("lorem ipsum ", 100000), std::string(100000, 'a')}) {
    Calls calls;
    const TextLayout layout = CountedLayout(text, {300, 0}, calls);
    EXPECT_FALSE(layout.cut);
    EXPECT_LE(calls.advance, static_cast<int>(DecodeUtf8(text).size()))
        << "expected each character's advance asked for once, got " << calls.advance;
    // No character here reaches 0xAC00, so a line is one run of font 0 and the two counts must
    // agree exactly.
    EXPECT_EQ(calls.measure, static_cast<int>(layout.lines.size())) << "expected one measure per line of one font";
    // At most, not equal: spaces dropped at line ends are never measured.
    EXPECT_LE(calls.measuredBytes, text.size());
  }
}

}  // namespace
