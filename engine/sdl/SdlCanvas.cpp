#include "engine/sdl/SdlCanvas.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Outline.h"
#include "engine/core/SafeFile.h"
#include "engine/sdl/SdlHandles.h"
#include "engine/sdl/TextRuns.h"

namespace engine {

namespace {

using sdl::FontPtr;
using sdl::TexturePtr;

// Most recently used first; evicts from the back once over budget, but always keeps the
// newest entry so an image larger than the budget can still be drawn. A null texture is a
// remembered failure. An entry made from a Texture remembers its liveness, so the upload can
// go with it rather than wait to age out.
template <class Key>
class TextureLru {
 public:
  struct Entry {
    Key key;
    TexturePtr texture;
    std::size_t bytes;
    int width;
    int height;
    std::weak_ptr<const void> source = {};
    bool cut = false;  // of a text: some of it did not fit its box
    int lines = 1;     // of a text: the lines it was laid out in
  };

  explicit TextureLru(std::size_t budget) : budget_(budget) {}

  // A hit moves to the front. Splicing relinks the list node without copying it, so the iterators
  // in `index_` and pointers to entries stay valid. A hit may hold a null texture, so callers that
  // store failures must check for it.
  const Entry* Find(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &*it->second;
  }

  Entry* Insert(Key key, TexturePtr texture, std::size_t bytes, int width, int height,
                std::weak_ptr<const void> source = {}) {
    order_.push_front(Entry{key, std::move(texture), bytes, width, height, std::move(source)});
    index_[std::move(key)] = order_.begin();
    bytes_ += bytes;
    while (bytes_ > budget_ && order_.size() > 1) {
      bytes_ -= order_.back().bytes;
      index_.erase(order_.back().key);
      order_.pop_back();
    }
    return &order_.front();
  }

  // Drops the entries whose source is gone; only for a cache whose every entry has one.
  void DropExpired() {
    for (auto it = order_.begin(); it != order_.end();) {
      if (!it->source.expired()) {
        ++it;
        continue;
      }
      bytes_ -= it->bytes;
      index_.erase(it->key);
      it = order_.erase(it);
    }
  }

  void Clear() {
    index_.clear();
    order_.clear();
    bytes_ = 0;
  }

  std::size_t bytes() const { return bytes_; }

 private:
  std::size_t budget_;
  std::size_t bytes_ = 0;
  std::list<Entry> order_;
  std::unordered_map<Key, typename std::list<Entry>::iterator> index_;
};

// Fonts opened at many sizes are dropped together past this count and reopened on demand.
constexpr std::size_t kMaxOpenFonts = 48;
// Rendered texts that failed still cost an entry so they are not retried every frame.
constexpr std::size_t kFailedEntryBytes = 64;

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// Font collections for several regions run to a few tens of megabytes.
constexpr std::uintmax_t kMaxFontBytes = std::uintmax_t{512} << 20;
// A text's surface stays within what any renderer takes as a texture, whatever its box.
constexpr int kMaxTextPx = 8192;

// A font file as SDL reads it, opened without ever blocking: a FIFO, a device or a folder in
// its place is refused at once. A font is read from its file as glyphs are needed, not held
// whole in memory. Null, with the fault in `fault`, on failure.
SDL_RWops* OpenFontStream(const std::filesystem::path& file, std::string* fault) {
  FileReadOptions options;
  options.maxBytes = kMaxFontBytes;
  std::uintmax_t size = 0;
  const int fd = OpenRegularFileForReading(file, options, fault, &size);
  if (fd < 0) return nullptr;
  if (size == 0) {
    close(fd);
    *fault = "it is empty";
    return nullptr;
  }
  FILE* fp = fdopen(fd, "rb");
  if (!fp) {
    *fault = std::strerror(errno);
    close(fd);
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromFP(fp, SDL_TRUE);
  if (!rw) {
    *fault = sdl::LastError();
    std::fclose(fp);
  }
  return rw;
}

// Keeps SDL_ttf initialised while a canvas lives; TTF_Init and TTF_Quit are reference counted.
struct TtfLibrary {
  TtfLibrary() {
    if (TTF_Init() != 0) throw std::runtime_error("cannot initialise SDL_ttf: " + sdl::LastError());
  }
  ~TtfLibrary() { TTF_Quit(); }
  TtfLibrary(const TtfLibrary&) = delete;
  TtfLibrary& operator=(const TtfLibrary&) = delete;
};

}  // namespace

struct SdlCanvas::Impl {
  struct FontFile {
    std::filesystem::path path;
  };

  SDL_Renderer* renderer;
  TtfLibrary ttf;
  // Each open font reads its glyphs from its own handle on the file.
  FontFile regular;
  FontFile bold;
  // Draw what the main fonts have no glyph for (Hangul, kana, ideographs); may be absent.
  // Large font collections, so they are read from the file on demand, not held in memory.
  struct FallbackFile {
    std::filesystem::path path;
    long face = 0;  // within the collection
    bool usable = false;
    bool probed = false;
  };
  FallbackFile fallbackRegular;
  FallbackFile fallbackBold;
  std::map<std::pair<bool, int>, FontPtr> fonts;
  std::map<std::pair<bool, int>, FontPtr> fallbackFonts;
  TextureLru<std::uint64_t> textures;
  TextureLru<std::string> texts;
  std::unordered_set<std::uint64_t> failedTextures;
  // SDL's software renderer stretches the part of a picture that a clip (or the target's edge)
  // leaves from that part's own source rect, rounded to whole pixels: drawn again within a part
  // of the window, a picture came out shifted there, a seam along the part's edge. There a
  // stretched picture the clip cuts is stretched whole once, kept, and copied unstretched, which
  // clips exactly; what it shows is what the picture shows drawn uncut.
  bool softwareRenderer = false;
  TextureLru<std::string> stretched;
  static constexpr std::size_t kStretchedBytes = std::size_t{12} << 20;
  static constexpr long long kMostStretchedPixels = 2'000'000;
  std::vector<RectF> clips;
  bool clipEmpty = false;
  Vec2 origin;
  // Target pixels per design pixel, and where the origin lands in the target.
  Vec2 scale{1, 1};
  Vec2 offset;
  // The part of the target drawn into, in whole target pixels; none: all of it.
  std::optional<SDL_Rect> bounds;

  RectF ToTarget(RectF r) const {
    return {offset.x + (r.x - origin.x) * scale.x, offset.y + (r.y - origin.y) * scale.y, r.w * scale.x, r.h * scale.y};
  }
  RectF ToDesign(RectF r) const {
    return {origin.x + (r.x - offset.x) / scale.x, origin.y + (r.y - offset.y) / scale.y, r.w / scale.x, r.h / scale.y};
  }
  // Text is rendered at the vertical scale; a view within 1 % of the window's ratio is stretched,
  // and that little does not show in glyphs.
  float textScale() const { return scale.y; }

  Impl(SDL_Renderer* r, const std::filesystem::path& assetDir, SdlCanvasLimits limits)
      : renderer(r),
        regular{assetDir / "Fonts" / "DejaVuSans.ttf"},
        bold{assetDir / "Fonts" / "DejaVuSans-Bold.ttf"},
        fallbackRegular{assetDir / "Fonts" / "NotoSansCJK-Regular.ttc"},
        fallbackBold{assetDir / "Fonts" / "NotoSansCJK-Bold.ttc"},
        textures(limits.textureCacheBytes),
        texts(limits.textCacheBytes),
        stretched(kStretchedBytes) {
    if (!renderer) throw std::invalid_argument("SdlCanvas needs a renderer");
    SDL_RendererInfo info;
    softwareRenderer =
        SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::string_view(info.name) == "software";
    for (FontFile* file : {&regular, &bold}) {
      std::string fault;
      SDL_RWops* rw = OpenFontStream(file->path, &fault);
      if (!rw) throw std::runtime_error("no usable font at " + file->path.string() + " (" + fault + ")");
      if (!FontPtr(TTF_OpenFontRW(rw, 1, 16)))
        throw std::runtime_error("not a usable font file: " + file->path.string() + " (" + sdl::LastError() + ")");
    }
  }

  // Looks at a fallback collection the first time text needs it, not at start-up: opening its
  // faces costs more than the rest of start-up's font work, and most texts never need it.
  // Without it only the scripts the main font covers draw; the game still runs.
  static void Probe(FallbackFile& file) {
    if (file.probed) return;
    file.probed = true;
    std::string fault;
    file.face = KoreanFace(file.path);
    FontPtr probe = OpenFallback(file, 16, &fault);
    file.usable = probe != nullptr;
    if (!file.usable)
      LogWarning("no usable font at " + file.path.string() + " (" + fault +
                 "); text in scripts the main font lacks (Korean, Japanese, Chinese) shows as boxes");
  }

  static FontPtr OpenFallback(const FallbackFile& file, int sizePx, std::string* fault) {
    SDL_RWops* rw = OpenFontStream(file.path, fault);
    if (!rw) return nullptr;
    FontPtr font(TTF_OpenFontIndexRW(rw, 1, sizePx, file.face));
    if (!font) *fault = sdl::LastError();
    return font;
  }

  // A collection holds one face per region; the Korean one draws Hangul and Hanja as Korean
  // readers expect (kana and Chinese text read fine in it too). The first face otherwise.
  static long KoreanFace(const std::filesystem::path& path) {
    for (long face = 0; face < 16; ++face) {
      std::string fault;
      SDL_RWops* rw = OpenFontStream(path, &fault);
      if (!rw) return 0;
      FontPtr font(TTF_OpenFontIndexRW(rw, 1, 16, face));
      if (!font) return 0;
      const char* family = TTF_FontFaceFamilyName(font.get());
      if (family && std::string_view(family).find("KR") != std::string_view::npos) return face;
    }
    return 0;
  }

  ~Impl() {
    // Fonts must close before TTF_Quit runs in ttf's destructor.
    fonts.clear();
    fallbackFonts.clear();
  }

  static FontPtr Open(const FontFile& file, int sizePx, std::string* fault) {
    SDL_RWops* rw = OpenFontStream(file.path, fault);
    if (!rw) return nullptr;
    FontPtr font(TTF_OpenFontRW(rw, 1, sizePx));
    if (!font) *fault = sdl::LastError();
    return font;
  }

  TTF_Font* Font(bool isBold, int sizePx) {
    auto key = std::make_pair(isBold, sizePx);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second.get();
    if (fonts.size() >= kMaxOpenFonts) fonts.clear();
    const FontFile& file = isBold ? bold : regular;
    std::string fault;
    FontPtr font = Open(file, sizePx, &fault);
    if (!font) {
      LogError("cannot open font " + file.path.string() + " at " + std::to_string(sizePx) + " px: " + fault);
      return nullptr;
    }
    return fonts.emplace(key, std::move(font)).first->second.get();
  }

  TTF_Font* FallbackFont(bool isBold, int sizePx) {
    Probe(fallbackRegular);
    if (isBold) Probe(fallbackBold);
    // Without a bold collection, bold text gets the regular one emboldened.
    const FallbackFile& file = isBold && fallbackBold.usable ? fallbackBold : fallbackRegular;
    if (!file.usable) return nullptr;
    auto key = std::make_pair(isBold, sizePx);
    if (auto it = fallbackFonts.find(key); it != fallbackFonts.end()) return it->second.get();
    if (fallbackFonts.size() >= kMaxOpenFonts) fallbackFonts.clear();
    std::string fault;
    FontPtr font = OpenFallback(file, sizePx, &fault);
    if (!font) {
      LogError("cannot open font " + file.path.string() + " at " + std::to_string(sizePx) + " px: " + fault);
      return nullptr;
    }
    if (isBold && &file != &fallbackBold) TTF_SetFontStyle(font.get(), TTF_STYLE_BOLD);
    return fallbackFonts.emplace(key, std::move(font)).first->second.get();
  }

  // The text laid out in lines within `wrapWidth` and `maxLines`, each run in the font that
  // draws it: the main one, or the fallback (when open) for what the main one lacks.
  static TextLayout Layout(const std::string& text, TTF_Font* main, TTF_Font* fallbackFont, int wrapWidth,
                           int maxLines) {
    TTF_Font* byIndex[2] = {main, fallbackFont};
    TextBox box{wrapWidth, maxLines, TTF_GlyphIsProvided32(main, 0x2026) ? U"\u2026" : U"..."};
    return LayoutTextRuns(
        text, box,
        [&](char32_t c) {
          return (!fallbackFont || c < 0x80 || TTF_GlyphIsProvided32(main, c) ||
                  !TTF_GlyphIsProvided32(fallbackFont, c))
                     ? 0
                     : 1;
        },
        [&](char32_t c, int font) {
          int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
          return TTF_GlyphMetrics32(byIndex[font], c, &minX, &maxX, &minY, &maxY, &advance) == 0 ? advance : 0;
        },
        [&](const std::string& run, int font) {
          int w = 0, h = 0;
          return TTF_SizeUTF8(byIndex[font], run.c_str(), &w, &h) == 0 ? w : 0;
        });
  }

  static bool UsesFallback(const TextLayout& layout) {
    for (const TextLine& line : layout.lines)
      for (const TextRun& run : line)
        if (run.font == 1) return true;
    return false;
  }

  // Draws laid-out lines, one run per font change, on a common baseline.
  static sdl::SurfacePtr RenderLines(const TextLayout& layout, TTF_Font* main, TTF_Font* fallbackFont,
                                     TextAlign align) {
    TTF_Font* byIndex[2] = {main, fallbackFont};
    const LineMetrics m = Metrics(main, fallbackFont);
    int width = 1;
    for (const TextLine& line : layout.lines) {
      int w = 0;
      for (const TextRun& run : line) w += run.width;
      width = std::max(width, w);
    }
    const int height = std::max(1, m.lineSkip * static_cast<int>(layout.lines.size() - 1) + m.height);
    sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) return nullptr;
    SDL_FillRect(surface.get(), nullptr, 0);
    const SDL_Color white{255, 255, 255, 255};
    int top = 0;
    for (const TextLine& line : layout.lines) {
      int lineWidth = 0;
      for (const TextRun& run : line) lineWidth += run.width;
      int x = align == TextAlign::Left ? 0 : align == TextAlign::Right ? width - lineWidth : (width - lineWidth) / 2;
      for (const TextRun& run : line) {
        TTF_Font* font = byIndex[run.font];
        sdl::SurfacePtr piece(TTF_RenderUTF8_Blended(font, run.utf8.c_str(), white));
        if (piece) {
          // Copied, not blended: blending onto the clear surface would darken the glyphs' edges.
          SDL_SetSurfaceBlendMode(piece.get(), SDL_BLENDMODE_NONE);
          SDL_Rect at{x, top + m.ascent - TTF_FontAscent(font), piece->w, piece->h};
          SDL_BlitSurface(piece.get(), nullptr, surface.get(), &at);
        }
        x += run.width;
      }
      top += m.lineSkip;
    }
    return surface;
  }

  struct LineMetrics {
    int ascent;
    int lineSkip;
    int height;  // of one line's glyphs
  };

  // Of the main font alone, or of both fonts on one baseline.
  static LineMetrics Metrics(TTF_Font* main, TTF_Font* fallbackFont) {
    if (!fallbackFont) return {TTF_FontAscent(main), TTF_FontLineSkip(main), TTF_FontHeight(main)};
    const int ascent = std::max(TTF_FontAscent(main), TTF_FontAscent(fallbackFont));
    const int descent = std::max(-TTF_FontDescent(main), -TTF_FontDescent(fallbackFont));
    return {ascent, std::max({TTF_FontLineSkip(main), TTF_FontLineSkip(fallbackFont), ascent + descent}),
            ascent + descent};
  }

  // As many lines as fit `boxHeight`, and at least one.
  static int MaxLines(float boxHeight, const LineMetrics& m) {
    const float height = std::min(boxHeight, static_cast<float>(kMaxTextPx));
    return std::max(1, static_cast<int>(height / static_cast<float>(std::max(1, m.lineSkip))));
  }

  const TextureLru<std::uint64_t>::Entry* Upload(const Texture& texture) {
    if (const auto* hit = textures.Find(texture.id())) return hit;
    if (failedTextures.count(texture.id())) return nullptr;
    // A new texture is usually one the store just decoded in place of one it let go.
    textures.DropExpired();
    const std::shared_ptr<const Bitmap> pixels = texture.pixels();
    const int width = texture.width(), height = texture.height();
    const bool whole =
        pixels && pixels->width == width && pixels->height == height && pixels->pixels.size() == texture.pixelBytes();
    TexturePtr uploaded(
        whole ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height) : nullptr);
    if (!uploaded || SDL_UpdateTexture(uploaded.get(), nullptr, pixels->pixels.data(), width * 4) != 0) {
      LogError("cannot upload texture '" + texture.name() + "' (" + std::to_string(width) + "x" +
               std::to_string(height) + "): " + (whole ? sdl::LastError() : std::string("its pixels are missing")));
      failedTextures.insert(texture.id());
      return nullptr;
    }
    SDL_SetTextureBlendMode(uploaded.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(uploaded.get(), SDL_ScaleModeLinear);
    // The renderer holds the picture now; one that can be decoded again is not kept twice.
    texture.ReleasePixels();
    return textures.Insert(texture.id(), std::move(uploaded), texture.pixelBytes(), width, height, texture.liveness());
  }

  // Renders `text` within a box of the given size: wrapped at its width, and cut to the lines
  // its height holds, the last ending in an ellipsis.
  const TextureLru<std::string>::Entry* RenderText(const std::string& text, int sizePx, bool isBold, float boxWidth,
                                                   float boxHeight, TextAlign align) {
    TTF_Font* font = Font(isBold, sizePx);
    if (!font) return nullptr;
    const int wrapWidth =
        boxWidth >= 1 ? static_cast<int>(std::min(boxWidth, static_cast<float>(kMaxTextPx))) : kMaxTextPx;
    const int mainLines = MaxLines(boxHeight, Metrics(font, nullptr));
    std::string key = text;
    key += '\x1f';
    key += std::to_string(sizePx) + (isBold ? "b" : "r") + std::to_string(wrapWidth) + "x" + std::to_string(mainLines) +
           "a" + std::to_string(static_cast<int>(align));
    if (const auto* hit = texts.Find(key)) return hit;

    // Text of plain ASCII is all the main font's; only other text may need the fallback.
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    TTF_Font* fallbackFont = ascii ? nullptr : FallbackFont(isBold, sizePx);
    TextLayout layout = Layout(text, font, fallbackFont, wrapWidth, mainLines);
    const bool mixed = UsesFallback(layout);
    // Lines holding both fonts are taller: the box may hold fewer.
    if (mixed) {
      const int mixedLines = MaxLines(boxHeight, Metrics(font, fallbackFont));
      if (mixedLines != mainLines) layout = Layout(text, font, fallbackFont, wrapWidth, mixedLines);
    }
    const SDL_Color white{255, 255, 255, 255};
    sdl::SurfacePtr surface;
    if (layout.lines.size() == 1 && !layout.cut && !mixed)
      surface.reset(TTF_RenderUTF8_Blended(font, text.c_str(), white));
    else
      surface = RenderLines(layout, font, mixed ? fallbackFont : nullptr, align);
    TexturePtr texture;
    if (surface) texture.reset(SDL_CreateTextureFromSurface(renderer, surface.get()));
    if (!texture) {
      LogWarning("cannot render a text of " + std::to_string(text.size()) + " bytes at " + std::to_string(sizePx) +
                 " px: " + sdl::LastError());
      return texts.Insert(std::move(key), nullptr, kFailedEntryBytes, 0, 0);
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    std::size_t bytes = static_cast<std::size_t>(surface->w) * surface->h * 4;
    auto* entry = texts.Insert(std::move(key), std::move(texture), bytes, surface->w, surface->h);
    entry->cut = layout.cut;
    entry->lines = static_cast<int>(layout.lines.size());
    return entry;
  }

  struct PlacedText {
    const TextureLru<std::string>::Entry* entry = nullptr;
    SDL_FRect target{};
  };

  // The rendered text and where in the target it goes.
  PlacedText PlaceText(std::string_view utf8, RectF box, const TextStyle& style) {
    // Glyphs are rendered and laid out in target pixels, at the size the scale makes of them.
    const float s = textScale();
    const RectF at = ToTarget(box);
    int sizePx = std::max(1, static_cast<int>(std::lround(style.sizePx * s)));
    const std::string text(utf8);
    const TextureLru<std::string>::Entry* entry = nullptr;
    if (style.growPx > style.sizePx) {
      // The larger size where all its lines still fit the box, in no more lines than at the
      // layout's own size, else half as much larger, else the layout's own size: texts side by
      // side grow alike unless one is tight in its box, and a line never breaks to grow.
      const auto* own = RenderText(text, sizePx, style.bold, at.w, at.h, style.align);
      const int ownLines = own ? own->lines : 1;
      for (float grow : {style.growPx, (style.sizePx + style.growPx) / 2}) {
        entry = RenderText(text, static_cast<int>(std::lround(grow * s)), style.bold, at.w, at.h, style.align);
        if (entry && !entry->cut && entry->lines <= ownLines && entry->height <= at.h + 0.5f &&
            entry->width <= at.w + 0.5f)
          break;
        entry = nullptr;
      }
    }
    if (!entry) entry = RenderText(text, sizePx, style.bold, at.w, at.h, style.align);
    if (!entry || !entry->texture) return {entry, {}};
    float w = static_cast<float>(entry->width), h = static_cast<float>(entry->height);
    float x = at.x;
    if (style.align == TextAlign::Center) x = at.x + (at.w - w) / 2;
    if (style.align == TextAlign::Right) x = at.x + at.w - w;
    float y = at.y + (at.h - h) / 2;
    // Whole target pixels keep the glyphs as sharp as they were rendered.
    return {entry, SDL_FRect{std::round(x), std::round(y), w, h}};
  }

  void ApplyClip() {
    clipEmpty = false;
    if (bounds && (bounds->w <= 0 || bounds->h <= 0)) {
      // SDL would take an empty rect as "no clip".
      clipEmpty = true;
      return;
    }
    if (clips.empty()) {
      SDL_RenderSetClipRect(renderer, bounds ? &*bounds : nullptr);
      return;
    }
    const RectF c = ToTarget(clips.back());
    long left = std::lround(c.x), top = std::lround(c.y);
    long right = std::lround(c.x + c.w), bottom = std::lround(c.y + c.h);
    if (bounds) {
      left = std::max<long>(left, bounds->x);
      top = std::max<long>(top, bounds->y);
      right = std::min<long>(right, bounds->x + bounds->w);
      bottom = std::min<long>(bottom, bounds->y + bounds->h);
    }
    if (right <= left || bottom <= top) {
      // SDL would take an empty rect as "no clip"; nothing may be drawn instead.
      clipEmpty = true;
      return;
    }
    SDL_Rect rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                  static_cast<int>(bottom - top)};
    SDL_RenderSetClipRect(renderer, &rect);
  }

  void DrawTexture(const Texture& texture, RectI src, RectF dst, Color tint, SDL_BlendMode blend);

  // Draws `t` (of `texture`) stretched to `at` through a copy stretched whole, when the current
  // clip cuts it on the software renderer; false when it is to be drawn as usual.
  bool DrawCutStretched(const Texture& texture, SDL_Texture* t, const SDL_Rect* source, int width, int height, RectF at,
                        Color tint, SDL_BlendMode blend) {
    if (!softwareRenderer) return false;
    // Where the software renderer puts it: each value cut to a whole pixel.
    const SDL_Rect dst{static_cast<int>(at.x), static_cast<int>(at.y), static_cast<int>(at.w), static_cast<int>(at.h)};
    const int srcW = source ? source->w : width, srcH = source ? source->h : height;
    if (dst.w <= 0 || dst.h <= 0 || (dst.w == srcW && dst.h == srcH)) return false;
    if (static_cast<long long>(dst.w) * dst.h > kMostStretchedPixels) return false;
    SDL_Rect clip{0, 0, 0, 0};
    SDL_GetRendererOutputSize(renderer, &clip.w, &clip.h);
    if (SDL_RenderIsClipEnabled(renderer)) SDL_RenderGetClipRect(renderer, &clip);
    if (dst.x >= clip.x && dst.y >= clip.y && dst.x + dst.w <= clip.x + clip.w && dst.y + dst.h <= clip.y + clip.h)
      return false;
    std::string key = std::to_string(texture.id()) + ' ' + std::to_string(dst.w) + 'x' + std::to_string(dst.h);
    if (source)
      key += ' ' + std::to_string(source->x) + ',' + std::to_string(source->y) + ',' + std::to_string(source->w) + ',' +
             std::to_string(source->h);
    const TextureLru<std::string>::Entry* entry = stretched.Find(key);
    if (!entry) {
      stretched.DropExpired();
      TexturePtr made(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, dst.w, dst.h));
      if (!made) return false;
      SDL_Texture* previous = SDL_GetRenderTarget(renderer);
      if (SDL_SetRenderTarget(renderer, made.get()) != 0) return false;
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
      SDL_SetTextureColorMod(t, 255, 255, 255);
      SDL_SetTextureAlphaMod(t, 255);
      const SDL_Rect whole{0, 0, dst.w, dst.h};
      SDL_RenderCopy(renderer, t, source, &whole);
      SDL_SetRenderTarget(renderer, previous);
      ApplyClip();
      entry = stretched.Insert(std::move(key), std::move(made), static_cast<std::size_t>(dst.w) * dst.h * 4, dst.w,
                               dst.h, texture.liveness());
    }
    SDL_Texture* copy = entry->texture.get();
    SDL_SetTextureBlendMode(copy, blend);
    SDL_SetTextureColorMod(copy, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
    SDL_SetTextureAlphaMod(copy, ToByte(tint.a));
    SDL_RenderCopy(renderer, copy, nullptr, &dst);
    return true;
  }
};

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, const std::filesystem::path& assetDir, SdlCanvasLimits limits)
    : impl_(std::make_unique<Impl>(renderer, assetDir, limits)) {}

SdlCanvas::~SdlCanvas() = default;

void SdlCanvas::BeginFrame() {
  if (!impl_->clips.empty()) {
    LogWarning("a frame ended with " + std::to_string(impl_->clips.size()) + " clip(s) still pushed");
    // Clips left over from the last frame would go on cutting off everything drawn in this one.
    impl_->clips.clear();
  }
  impl_->ApplyClip();
}

void SdlCanvas::SetOrigin(Vec2 origin) {
  impl_->origin = origin;
  impl_->scale = {1, 1};
  impl_->offset = {};
  impl_->bounds.reset();
  impl_->ApplyClip();
}

void SdlCanvas::SetView(Vec2 origin, RectF frame, Vec2 scale) {
  impl_->origin = origin;
  impl_->scale = scale;
  impl_->offset = {frame.x, frame.y};
  const int left = static_cast<int>(std::lround(frame.x)), top = static_cast<int>(std::lround(frame.y));
  SDL_Rect whole{left, top, static_cast<int>(std::lround(frame.x + frame.w)) - left,
                 static_cast<int>(std::lround(frame.y + frame.h)) - top};
  int outputW = 0, outputH = 0;
  SDL_GetRendererOutputSize(impl_->renderer, &outputW, &outputH);
  if (whole.x <= 0 && whole.y <= 0 && whole.x + whole.w >= outputW && whole.y + whole.h >= outputH)
    impl_->bounds.reset();
  else
    impl_->bounds = whole;
  impl_->ApplyClip();
}

void SdlCanvas::DropClips() {
  impl_->clips.clear();
  impl_->ApplyClip();
}

Vec2 SdlCanvas::origin() const { return impl_->origin; }

void SdlCanvas::DropCaches() {
  impl_->stretched.Clear();
  impl_->textures.Clear();
  impl_->texts.Clear();
  impl_->failedTextures.clear();
}

std::size_t SdlCanvas::textureCacheBytes() const { return impl_->textures.bytes(); }
std::size_t SdlCanvas::textCacheBytes() const { return impl_->texts.bytes(); }

void SdlCanvas::Clear(Color color) {
  SDL_SetRenderDrawColor(impl_->renderer, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
  if (!impl_->bounds) {
    SDL_RenderClear(impl_->renderer);
    return;
  }
  if (impl_->bounds->w <= 0 || impl_->bounds->h <= 0) return;
  // A clear ignores the clip; within bounds it replaces the pixels as a clear would, whatever
  // clip is pushed.
  SDL_RenderSetClipRect(impl_->renderer, &*impl_->bounds);
  SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_NONE);
  SDL_RenderFillRect(impl_->renderer, &*impl_->bounds);
  impl_->ApplyClip();
}

void SdlCanvas::DrawTexture(const Texture& texture, RectI src, RectF dst, Color tint) {
  impl_->DrawTexture(texture, src, dst, tint, SDL_BLENDMODE_BLEND);
}

void SdlCanvas::DrawOpaqueTexture(const Texture& texture, RectI src, RectF dst, Color tint) {
  impl_->DrawTexture(texture, src, dst, tint, tint.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void SdlCanvas::Impl::DrawTexture(const Texture& texture, RectI src, RectF dst, Color tint, SDL_BlendMode blend) {
  if (clipEmpty || dst.w <= 0 || dst.h <= 0 || tint.a <= 0) return;
  if (texture.width() <= 0 || texture.height() <= 0) return;
  const auto* entry = Upload(texture);
  if (!entry) return;
  SDL_Texture* t = entry->texture.get();
  // An upload is shared by every draw of its texture, opaque or not.
  SDL_SetTextureBlendMode(t, blend);
  SDL_SetTextureColorMod(t, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
  SDL_SetTextureAlphaMod(t, ToByte(tint.a));
  SDL_Rect source{src.x, src.y, src.w, src.h};
  bool whole = src.w <= 0 || src.h <= 0;
  RectF at = ToTarget(dst);
  if (softwareRenderer) {
    // The software renderer cuts the place and the size to whole pixels each on its own, so
    // pieces that meet (the slices of a button) could leave a pixel's gap between them: the
    // edges are rounded instead, and a shared edge lands on the same pixel for both.
    const float left = std::round(at.x), top = std::round(at.y);
    at = {left, top, std::round(at.x + at.w) - left, std::round(at.y + at.h) - top};
    if (at.w <= 0 || at.h <= 0) return;
  }
  if (DrawCutStretched(texture, t, whole ? nullptr : &source, entry->width, entry->height, at, tint, blend)) return;
  SDL_FRect target{at.x, at.y, at.w, at.h};
  SDL_RenderCopyF(renderer, t, whole ? nullptr : &source, &target);
}

void SdlCanvas::FillRect(RectF dst, Color color) {
  if (impl_->clipEmpty || dst.w <= 0 || dst.h <= 0 || color.a <= 0) return;
  // The blend mode belongs to the renderer; without it a translucent colour would overwrite what
  // is below.
  SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(impl_->renderer, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
  const RectF at = impl_->ToTarget(dst);
  SDL_FRect rect{at.x, at.y, at.w, at.h};
  SDL_RenderFillRectF(impl_->renderer, &rect);
}

void SdlCanvas::DrawOutline(RectF rect, float thickness, float radius, Color color) {
  if (impl_->clipEmpty || rect.w <= 0 || rect.h <= 0 || thickness <= 0 || color.a <= 0) return;
  // On whole target pixels, so the band's rows are the rows drawn and every side is as thick.
  const RectF at = impl_->ToTarget(rect);
  const float left = std::round(at.x), top = std::round(at.y);
  const RectF snapped{left, top, std::round(at.x + at.w) - left, std::round(at.y + at.h) - top};
  const float scale = impl_->textScale();
  std::vector<SDL_FRect> bands;
  for (const RectF& b : RoundedOutlineBands(snapped, std::round(thickness * scale), radius * scale))
    bands.push_back({b.x, b.y, b.w, b.h});
  if (bands.empty()) return;
  SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(impl_->renderer, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
  SDL_RenderFillRectsF(impl_->renderer, bands.data(), static_cast<int>(bands.size()));
}

void SdlCanvas::DrawText(std::string_view utf8, RectF box, const TextStyle& style) {
  if (impl_->clipEmpty || utf8.empty() || style.color.a <= 0 || style.sizePx <= 0) return;
  const Impl::PlacedText placed = impl_->PlaceText(utf8, box, style);
  if (!placed.entry || !placed.entry->texture) return;
  SDL_Texture* t = placed.entry->texture.get();
  SDL_SetTextureColorMod(t, ToByte(style.color.r), ToByte(style.color.g), ToByte(style.color.b));
  SDL_SetTextureAlphaMod(t, ToByte(style.color.a));
  SDL_RenderCopyF(impl_->renderer, t, nullptr, &placed.target);
}

RectF SdlCanvas::TextBounds(std::string_view utf8, RectF box, const TextStyle& style) {
  if (utf8.empty() || style.sizePx <= 0) return {box.x, box.y, 0, 0};
  const Impl::PlacedText placed = impl_->PlaceText(utf8, box, style);
  if (!placed.entry || !placed.entry->texture) return {box.x, box.y, 0, 0};
  return impl_->ToDesign({placed.target.x, placed.target.y, placed.target.w, placed.target.h});
}

bool SdlCanvas::TextIsCut(std::string_view utf8, RectF box, const TextStyle& style) {
  if (utf8.empty() || style.sizePx <= 0) return false;
  const Impl::PlacedText placed = impl_->PlaceText(utf8, box, style);
  return placed.entry && placed.entry->cut;
}

void SdlCanvas::LimitTo(RectI area) {
  SDL_Rect whole{0, 0, 0, 0};
  if (impl_->bounds) {
    whole = *impl_->bounds;
  } else {
    SDL_GetRendererOutputSize(impl_->renderer, &whole.w, &whole.h);
  }
  const SDL_Rect limit{area.x, area.y, std::max(0, area.w), std::max(0, area.h)};
  SDL_Rect both{};
  if (!SDL_IntersectRect(&whole, &limit, &both)) both = {whole.x, whole.y, 0, 0};
  impl_->bounds = both;
  impl_->ApplyClip();
}

void SdlCanvas::PushClip(RectF clip) {
  // Cutting to the enclosing clip here means a nested clip can narrow the drawable area but not
  // widen it.
  RectF bounded = impl_->clips.empty() ? clip : impl_->clips.back().Intersect(clip);
  // Clips that do not overlap end with a size of 0, which ApplyClip recognises as empty. They are
  // still pushed, so that each PopClip matches its PushClip.
  bounded.w = std::max(0.f, bounded.w);
  bounded.h = std::max(0.f, bounded.h);
  impl_->clips.push_back(bounded);
  impl_->ApplyClip();
}

void SdlCanvas::PopClip() {
  if (impl_->clips.empty()) {
    LogWarning("PopClip without a matching PushClip");
    return;
  }
  impl_->clips.pop_back();
  // The clip now on top was cut to its parents when it was pushed, so applying it again is enough
  // to restore the outer area; with none left, clipping is switched off.
  impl_->ApplyClip();
}

}  // namespace engine
