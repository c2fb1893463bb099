#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sdl/TextRuns.h"

namespace {

using engine::DecodeUtf8;
using engine::LayoutTextRuns;
using engine::TextLine;

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::vector<char32_t> expected;
};

TEST(TextRunsTest, DecodesUtf8AndReplacesWhatIsMalformed) {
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
  return LayoutTextRuns(
      text, wrap, [](char32_t c) { return (c >= U'A' && c <= U'Z') || c >= 0xAC00 ? 1 : 0; },
      [](const std::string& run, int) { return 10 * static_cast<int>(DecodeUtf8(run).size()); });
}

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
  auto lines = Layout("abCDef", 0);
  ASSERT_EQ(lines.size(), 1u);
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
  const WrapCase cases[] = {
      {"fits", "ab cd", 100, {"ab cd"}},
      {"no wrap width", "ab cd ef gh ij kl", 0, {"ab cd ef gh ij kl"}},
      {"at the last space that fits", "ab cd ef", 50, {"ab cd", "ef"}},
      {"newline, and an empty line kept", "ab\n\ncd", 0, {"ab", "", "cd"}},
      {"Hangul breaks between syllables", "바닷가마을", 30, {"바닷가", "마을"}},
      {"a word wider than the line is cut", "abcdefgh", 30, {"abc", "def", "gh"}},
      {"Latin then Hangul", "ab 바닷가", 40, {"ab 바", "닷가"}},
      {"no space left at a line's end", "ab 바닷가", 30, {"ab", "바닷가"}},
  };
  for (const WrapCase& c : cases) EXPECT_EQ(Lines(Layout(c.text, c.wrap)), c.expected) << c.name;
}

}  // namespace
