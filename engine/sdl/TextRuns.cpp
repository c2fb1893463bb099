#include "engine/sdl/TextRuns.h"

#include <algorithm>
#include <cstddef>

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

// A code point with the font chosen for it and its advance in that font (-1: not asked yet).
struct Glyph {
  char32_t c;
  int font;
  int advance;
};

// Decodes one code point at `i`, moving past it; a malformed byte reads as U+FFFD alone.
char32_t DecodeAt(std::string_view utf8, std::size_t& i) {
  const std::size_t n = utf8.size();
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
      ++i;
      return kReplacement;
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
    ++i;
    return kReplacement;
  }
  i += extra + 1;
  return c;
}

// Lays out greedily, reading the text only as far as the lines reach.
class Layouter {
 public:
  Layouter(std::string_view utf8, const TextBox& box, const std::function<int(char32_t)>& fontFor,
           const std::function<int(char32_t, int)>& advance)
      : utf8_(utf8), box_(box), fontFor_(fontFor), advance_(advance) {}

  std::vector<std::vector<Glyph>> Run() {
    while (true) {
      glyphs_.clear();
      paragraphEnded_ = false;
      newline_ = false;
      if (!Has(0)) {
        if (Full()) return Cut();
        lines_.emplace_back();
      }
      for (std::size_t start = 0; Has(start);) {
        if (Full()) return Cut();
        start = TakeLine(start);
      }
      if (!newline_) return std::move(lines_);
      if (Full()) return Cut();
    }
  }

  bool cut() const { return cut_; }

 private:
  bool Full() const { return box_.maxLines > 0 && lines_.size() >= static_cast<std::size_t>(box_.maxLines); }

  // Whether the paragraph has a glyph at `i`, reading the text up to it.
  bool Has(std::size_t i) {
    while (glyphs_.size() <= i && !paragraphEnded_) {
      if (pos_ >= utf8_.size()) {
        paragraphEnded_ = true;
        break;
      }
      const char32_t c = DecodeAt(utf8_, pos_);
      if (c == U'\n') {
        paragraphEnded_ = newline_ = true;
        break;
      }
      glyphs_.push_back({c, fontFor_(c), -1});
    }
    return i < glyphs_.size();
  }

  int Advance(Glyph& g) {
    if (g.advance < 0) g.advance = std::max(0, advance_(g.c, g.font));
    return g.advance;
  }

  // Adds the line starting at `start`; answers where the next one starts.
  std::size_t TakeLine(std::size_t start) {
    const int wrap = box_.wrapWidth;
    int width = 0;
    std::size_t lastBreak = start;
    std::size_t i = start;
    bool overflow = false;
    for (; Has(i); ++i) {
      if (i > start && (BreaksAnywhere(glyphs_[i - 1].c) || BreaksAnywhere(glyphs_[i].c))) lastBreak = i;
      width += Advance(glyphs_[i]);
      if (wrap > 0 && width > wrap) {
        overflow = true;
        break;
      }
      // A break at a space needs room for the space too, as the main font's own wrapping has it.
      if (i > start && glyphs_[i].c == U' ') lastBreak = i;
    }
    std::size_t end = i;
    std::size_t lineEnd = end;
    if (overflow) {
      end = lastBreak > start ? lastBreak : std::max(i, start + 1);
      // A space left at the line's end would push a centred line off centre.
      lineEnd = end;
      while (lineEnd > start && glyphs_[lineEnd - 1].c == U' ') --lineEnd;
    }
    lines_.emplace_back(glyphs_.begin() + static_cast<std::ptrdiff_t>(start),
                        glyphs_.begin() + static_cast<std::ptrdiff_t>(lineEnd));
    while (Has(end) && glyphs_[end].c == U' ') ++end;
    return end;
  }

  // Ends the last line in the ellipsis, dropping what it leaves no room for.
  std::vector<std::vector<Glyph>> Cut() {
    cut_ = true;
    if (lines_.empty()) return std::move(lines_);
    std::vector<Glyph> ellipsis;
    int ellipsisWidth = 0;
    for (char32_t c : box_.ellipsis) {
      ellipsis.push_back({c, fontFor_(c), -1});
      ellipsisWidth += Advance(ellipsis.back());
    }
    std::vector<Glyph>& last = lines_.back();
    int width = 0;
    for (Glyph& g : last) width += Advance(g);
    while (!last.empty() && ((box_.wrapWidth > 0 && width + ellipsisWidth > box_.wrapWidth) || last.back().c == U' ')) {
      width -= last.back().advance;
      last.pop_back();
    }
    last.insert(last.end(), ellipsis.begin(), ellipsis.end());
    return std::move(lines_);
  }

  std::string_view utf8_;
  const TextBox& box_;
  const std::function<int(char32_t)>& fontFor_;
  const std::function<int(char32_t, int)>& advance_;
  std::size_t pos_ = 0;
  std::vector<Glyph> glyphs_;  // of the paragraph, as far as read
  bool paragraphEnded_ = false;
  bool newline_ = false;  // the paragraph ended at a newline, so another follows
  std::vector<std::vector<Glyph>> lines_;
  bool cut_ = false;
};

}  // namespace

std::vector<char32_t> DecodeUtf8(std::string_view utf8) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < utf8.size();) out.push_back(DecodeAt(utf8, i));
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

TextLayout LayoutTextRuns(std::string_view utf8, const TextBox& box, const std::function<int(char32_t)>& fontFor,
                          const std::function<int(char32_t, int font)>& advance,
                          const std::function<int(const std::string&, int font)>& measure) {
  Layouter layouter(utf8, box, fontFor, advance);
  TextLayout layout;
  for (const std::vector<Glyph>& glyphs : layouter.Run()) {
    TextLine& line = layout.lines.emplace_back();
    for (const Glyph& g : glyphs) {
      if (line.empty() || line.back().font != g.font) line.push_back({{}, g.font, 0});
      AppendUtf8(line.back().utf8, g.c);
    }
    for (TextRun& run : line) run.width = measure(run.utf8, run.font);
  }
  layout.cut = layouter.cut();
  return layout;
}

}  // namespace engine
