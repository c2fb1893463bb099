#include "engine/sdl/TextRuns.h"

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Scripts written without spaces may break between any two characters.
bool BreaksAnywhere(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) ||  // CJK radicals, kana, ideographs
         (c >= 0xAC00 && c <= 0xD7AF) ||  // Hangul syllables
         (c >= 0xF900 && c <= 0xFAFF) ||  // CJK compatibility ideographs
         (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
         (c >= 0x20000 && c <= 0x3FFFF);  // CJK extensions
}

// Code points of one line, with the font chosen for each.
struct Glyph {
  char32_t c;
  int font;
};

class LineBuilder {
 public:
  LineBuilder(const std::function<int(const std::string&, int)>& measure) : measure_(measure) {}

  // The runs of `glyphs[begin, end)`, measured.
  TextLine Runs(const std::vector<Glyph>& glyphs, std::size_t begin, std::size_t end) const {
    TextLine line;
    for (std::size_t i = begin; i < end; ++i) {
      if (line.empty() || line.back().font != glyphs[i].font) line.push_back({{}, glyphs[i].font, 0});
      AppendUtf8(line.back().utf8, glyphs[i].c);
    }
    for (TextRun& run : line) run.width = measure_(run.utf8, run.font);
    return line;
  }

  int Width(const std::vector<Glyph>& glyphs, std::size_t begin, std::size_t end) const {
    int width = 0;
    for (const TextRun& run : Runs(glyphs, begin, end)) width += run.width;
    return width;
  }

 private:
  const std::function<int(const std::string&, int)>& measure_;
};

// Cuts one paragraph into lines no wider than `wrapWidth` where it can.
void WrapParagraph(const std::vector<Glyph>& glyphs, int wrapWidth, const LineBuilder& builder,
                   std::vector<TextLine>& lines) {
  std::size_t start = 0;
  while (start < glyphs.size()) {
    if (wrapWidth <= 0 || builder.Width(glyphs, start, glyphs.size()) <= wrapWidth) {
      lines.push_back(builder.Runs(glyphs, start, glyphs.size()));
      return;
    }
    // The longest prefix that fits and ends at a break opportunity.
    std::size_t lastBreak = start;
    std::size_t fitEnd = start;
    for (std::size_t i = start + 1; i <= glyphs.size(); ++i) {
      if (builder.Width(glyphs, start, i) > wrapWidth) break;
      fitEnd = i;
      const bool atSpace = i < glyphs.size() && glyphs[i].c == U' ';
      const bool ideographEdge = i < glyphs.size() && (BreaksAnywhere(glyphs[i - 1].c) || BreaksAnywhere(glyphs[i].c));
      if (atSpace || ideographEdge || i == glyphs.size()) lastBreak = i;
    }
    std::size_t end = lastBreak > start ? lastBreak : std::max(fitEnd, start + 1);
    // A space left at the line's end would push a centred line off centre.
    std::size_t lineEnd = end;
    while (lineEnd > start && glyphs[lineEnd - 1].c == U' ') --lineEnd;
    lines.push_back(builder.Runs(glyphs, start, lineEnd));
    start = end;
    while (start < glyphs.size() && glyphs[start].c == U' ') ++start;
  }
}

}  // namespace

std::vector<char32_t> DecodeUtf8(std::string_view utf8) {
  std::vector<char32_t> out;
  const std::size_t n = utf8.size();
  for (std::size_t i = 0; i < n;) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    std::size_t extra = 0;
    char32_t c = b;
    if (b >= 0x80) {
      if ((b & 0xE0) == 0xC0) {
        extra = 1, c = b & 0x1F;
      } else if ((b & 0xF0) == 0xE0) {
        extra = 2, c = b & 0x0F;
      } else if ((b & 0xF8) == 0xF0) {
        extra = 3, c = b & 0x07;
      } else {
        out.push_back(kReplacement);
        ++i;
        continue;
      }
    }
    bool valid = i + extra < n;
    for (std::size_t k = 1; valid && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      valid = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    if (!valid) {
      // The lead byte alone is the fault; what follows is read afresh.
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    out.push_back(c);
    i += extra + 1;
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::vector<TextLine> LayoutTextRuns(std::string_view utf8, int wrapWidth, const std::function<int(char32_t)>& fontFor,
                                     const std::function<int(const std::string&, int font)>& measure) {
  const LineBuilder builder(measure);
  std::vector<TextLine> lines;
  std::vector<Glyph> paragraph;
  for (char32_t c : DecodeUtf8(utf8)) {
    if (c == U'\n') {
      WrapParagraph(paragraph, wrapWidth, builder, lines);
      if (paragraph.empty()) lines.emplace_back();
      paragraph.clear();
      continue;
    }
    paragraph.push_back({c, fontFor(c)});
  }
  WrapParagraph(paragraph, wrapWidth, builder, lines);
  if (paragraph.empty()) lines.emplace_back();
  return lines;
}

}  // namespace engine
