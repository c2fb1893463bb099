#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A piece of one line drawn with one font.
struct TextRun {
  std::string utf8;
  int font = 0;  // 0: the main font; 1: the fallback
  int width = 0;
};
using TextLine = std::vector<TextRun>;

// The code points of UTF-8 text; a malformed byte reads as U+FFFD.
std::vector<char32_t> DecodeUtf8(std::string_view utf8);
void AppendUtf8(std::string& out, char32_t codePoint);

// Lays text out for two fonts: each code point goes to the font `fontFor` picks, neighbours
// of one font make one run, and `measure` gives a run's width in pixels. Lines break at
// '\n' and, when `wrapWidth` > 0, before a word or an ideograph that would pass it (a space
// at the break is dropped; a word wider than the line is cut between code points).
std::vector<TextLine> LayoutTextRuns(std::string_view utf8, int wrapWidth, const std::function<int(char32_t)>& fontFor,
                                     const std::function<int(const std::string&, int font)>& measure);

}  // namespace engine
