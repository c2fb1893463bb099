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

// Where text is laid out: lines break before a word or an ideograph that would pass
// `wrapWidth` (none when 0), and past `maxLines` lines (no limit when 0) the text is cut, its
// last line shortened to end in `ellipsis` within the width.
struct TextBox {
  int wrapWidth = 0;
  int maxLines = 0;
  std::u32string ellipsis = U"\u2026";
};

struct TextLayout {
  std::vector<TextLine> lines;
  bool cut = false;  // some text did not fit in `maxLines` lines
};

// Lays text out for two fonts: each code point goes to the font `fontFor` picks, neighbours
// of one font make one run. Lines break at '\n' and at the box's width (a space at the break
// is dropped; a word wider than the line is cut between code points), placed by the sum of
// `advance` (a code point's advance in its font, asked at most twice per code point laid out);
// `measure` then gives each run's width, once per run. Takes time linear in the text laid
// out, and stops once `maxLines` are full, whatever follows.
TextLayout LayoutTextRuns(std::string_view utf8, const TextBox& box, const std::function<int(char32_t)>& fontFor,
                          const std::function<int(char32_t, int font)>& advance,
                          const std::function<int(const std::string&, int font)>& measure);

}  // namespace engine
