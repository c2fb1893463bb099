#include "engine/sdl/SdlCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <list>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/sdl/SdlHandles.h"

namespace engine {

namespace {

using sdl::FontPtr;
using sdl::TexturePtr;

// Most recently used first; evicts from the back once over budget, but always keeps the
// newest entry so an image larger than the budget can still be drawn. A null texture is a
// remembered failure.
template <class Key>
class TextureLru {
 public:
  struct Entry {
    Key key;
    TexturePtr texture;
    std::size_t bytes;
    int width;
    int height;
  };

  explicit TextureLru(std::size_t budget) : budget_(budget) {}

  const Entry* Find(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &*it->second;
  }

  const Entry* Insert(Key key, TexturePtr texture, std::size_t bytes, int width, int height) {
    order_.push_front(Entry{key, std::move(texture), bytes, width, height});
    index_[std::move(key)] = order_.begin();
    bytes_ += bytes;
    while (bytes_ > budget_ && order_.size() > 1) {
      bytes_ -= order_.back().bytes;
      index_.erase(order_.back().key);
      order_.pop_back();
    }
    return &order_.front();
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

std::vector<std::uint8_t> ReadFontFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) throw std::runtime_error("missing font file: " + file.string());
  std::streamoff size = in.tellg();
  if (size <= 0) throw std::runtime_error("empty font file: " + file.string());
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
    throw std::runtime_error("cannot read font file: " + file.string());
  return bytes;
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

int WrappedAlign(TextAlign align) {
  switch (align) {
    case TextAlign::Left:
      return TTF_WRAPPED_ALIGN_LEFT;
    case TextAlign::Center:
      return TTF_WRAPPED_ALIGN_CENTER;
    case TextAlign::Right:
      return TTF_WRAPPED_ALIGN_RIGHT;
  }
  return TTF_WRAPPED_ALIGN_CENTER;
}

}  // namespace

struct SdlCanvas::Impl {
  struct FontFile {
    std::filesystem::path path;
    std::vector<std::uint8_t> bytes;
  };

  SDL_Renderer* renderer;
  TtfLibrary ttf;
  // Fonts read their file lazily from these bytes, so the bytes outlive every open font.
  FontFile regular;
  FontFile bold;
  std::map<std::pair<bool, int>, FontPtr> fonts;
  TextureLru<std::uint64_t> textures;
  TextureLru<std::string> texts;
  std::unordered_set<std::uint64_t> failedTextures;
  std::vector<RectF> clips;
  bool clipEmpty = false;

  Impl(SDL_Renderer* r, const std::filesystem::path& assetDir, SdlCanvasLimits limits)
      : renderer(r),
        regular{assetDir / "Fonts" / "DejaVuSans.ttf", {}},
        bold{assetDir / "Fonts" / "DejaVuSans-Bold.ttf", {}},
        textures(limits.textureCacheBytes),
        texts(limits.textCacheBytes) {
    if (!renderer) throw std::invalid_argument("SdlCanvas needs a renderer");
    for (FontFile* file : {&regular, &bold}) {
      file->bytes = ReadFontFile(file->path);
      if (!Open(*file, 16))
        throw std::runtime_error("not a usable font file: " + file->path.string() + " (" + sdl::LastError() + ")");
    }
  }

  ~Impl() {
    // Fonts must close before TTF_Quit runs in ttf's destructor.
    fonts.clear();
  }

  static FontPtr Open(const FontFile& file, int sizePx) {
    SDL_RWops* rw = SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size()));
    if (!rw) return nullptr;
    return FontPtr(TTF_OpenFontRW(rw, 1, sizePx));
  }

  TTF_Font* Font(bool isBold, int sizePx) {
    auto key = std::make_pair(isBold, sizePx);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second.get();
    if (fonts.size() >= kMaxOpenFonts) fonts.clear();
    const FontFile& file = isBold ? bold : regular;
    FontPtr font = Open(file, sizePx);
    if (!font) {
      LogError("cannot open font " + file.path.string() + " at " + std::to_string(sizePx) + " px: " + sdl::LastError());
      return nullptr;
    }
    return fonts.emplace(key, std::move(font)).first->second.get();
  }

  const TextureLru<std::uint64_t>::Entry* Upload(const Texture& texture) {
    if (const auto* hit = textures.Find(texture.id())) return hit;
    if (failedTextures.count(texture.id())) return nullptr;
    const Bitmap& bitmap = texture.bitmap();
    TexturePtr uploaded(
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, bitmap.width, bitmap.height));
    if (!uploaded || SDL_UpdateTexture(uploaded.get(), nullptr, bitmap.pixels.data(), bitmap.width * 4) != 0) {
      LogError("cannot upload texture '" + texture.name() + "' (" + std::to_string(bitmap.width) + "x" +
               std::to_string(bitmap.height) + "): " + sdl::LastError());
      failedTextures.insert(texture.id());
      return nullptr;
    }
    SDL_SetTextureBlendMode(uploaded.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(uploaded.get(), SDL_ScaleModeLinear);
    return textures.Insert(texture.id(), std::move(uploaded), bitmap.pixels.size(), bitmap.width, bitmap.height);
  }

  const TextureLru<std::string>::Entry* RenderText(const std::string& text, int sizePx, bool isBold, float boxWidth,
                                                   TextAlign align) {
    TTF_Font* font = Font(isBold, sizePx);
    if (!font) return nullptr;
    int lineWidth = 0, lineHeight = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &lineWidth, &lineHeight) != 0) lineWidth = 0;
    int wrapWidth = (lineWidth > boxWidth && boxWidth >= 1) ? static_cast<int>(boxWidth) : 0;
    bool wrapped = wrapWidth > 0 || text.find('\n') != std::string::npos;

    std::string key = text;
    key += '\x1f';
    key += std::to_string(sizePx) + (isBold ? "b" : "r") + std::to_string(wrapWidth);
    if (wrapped) key += "a" + std::to_string(WrappedAlign(align));
    if (const auto* hit = texts.Find(key)) return hit;

    const SDL_Color white{255, 255, 255, 255};
    sdl::SurfacePtr surface;
    if (wrapped) {
      TTF_SetFontWrappedAlign(font, WrappedAlign(align));
      surface.reset(TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrapWidth)));
    } else {
      surface.reset(TTF_RenderUTF8_Blended(font, text.c_str(), white));
    }
    TexturePtr texture;
    if (surface) texture.reset(SDL_CreateTextureFromSurface(renderer, surface.get()));
    if (!texture) {
      LogWarning("cannot render text \"" + text + "\": " + sdl::LastError());
      return texts.Insert(std::move(key), nullptr, kFailedEntryBytes, 0, 0);
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    std::size_t bytes = static_cast<std::size_t>(surface->w) * surface->h * 4;
    return texts.Insert(std::move(key), std::move(texture), bytes, surface->w, surface->h);
  }

  void ApplyClip() {
    clipEmpty = false;
    if (clips.empty()) {
      SDL_RenderSetClipRect(renderer, nullptr);
      return;
    }
    const RectF& c = clips.back();
    long left = std::lround(c.x), top = std::lround(c.y);
    long right = std::lround(c.x + c.w), bottom = std::lround(c.y + c.h);
    if (right <= left || bottom <= top) {
      // SDL would take an empty rect as "no clip"; nothing may be drawn instead.
      clipEmpty = true;
      return;
    }
    SDL_Rect rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                  static_cast<int>(bottom - top)};
    SDL_RenderSetClipRect(renderer, &rect);
  }
};

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, const std::filesystem::path& assetDir, SdlCanvasLimits limits)
    : impl_(std::make_unique<Impl>(renderer, assetDir, limits)) {}

SdlCanvas::~SdlCanvas() = default;

void SdlCanvas::BeginFrame() {
  if (!impl_->clips.empty()) {
    LogWarning("a frame ended with " + std::to_string(impl_->clips.size()) + " clip(s) still pushed");
    impl_->clips.clear();
  }
  impl_->ApplyClip();
}

void SdlCanvas::DropCaches() {
  impl_->textures.Clear();
  impl_->texts.Clear();
  impl_->failedTextures.clear();
}

std::size_t SdlCanvas::textureCacheBytes() const { return impl_->textures.bytes(); }
std::size_t SdlCanvas::textCacheBytes() const { return impl_->texts.bytes(); }

void SdlCanvas::Clear(Color color) {
  SDL_SetRenderDrawColor(impl_->renderer, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
  SDL_RenderClear(impl_->renderer);
}

void SdlCanvas::DrawTexture(const Texture& texture, RectI src, RectF dst, Color tint) {
  if (impl_->clipEmpty || dst.w <= 0 || dst.h <= 0 || tint.a <= 0) return;
  if (texture.width() <= 0 || texture.height() <= 0) return;
  const auto* entry = impl_->Upload(texture);
  if (!entry) return;
  SDL_Texture* t = entry->texture.get();
  SDL_SetTextureColorMod(t, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
  SDL_SetTextureAlphaMod(t, ToByte(tint.a));
  SDL_Rect source{src.x, src.y, src.w, src.h};
  bool whole = src.w <= 0 || src.h <= 0;
  SDL_FRect target{dst.x, dst.y, dst.w, dst.h};
  SDL_RenderCopyF(impl_->renderer, t, whole ? nullptr : &source, &target);
}

void SdlCanvas::FillRect(RectF dst, Color color) {
  if (impl_->clipEmpty || dst.w <= 0 || dst.h <= 0 || color.a <= 0) return;
  SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(impl_->renderer, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
  SDL_FRect rect{dst.x, dst.y, dst.w, dst.h};
  SDL_RenderFillRectF(impl_->renderer, &rect);
}

void SdlCanvas::DrawText(std::string_view utf8, RectF box, const TextStyle& style) {
  if (impl_->clipEmpty || utf8.empty() || style.color.a <= 0 || style.sizePx <= 0) return;
  int sizePx = std::max(1, static_cast<int>(std::lround(style.sizePx)));
  const auto* entry = impl_->RenderText(std::string(utf8), sizePx, style.bold, box.w, style.align);
  if (!entry || !entry->texture) return;
  SDL_Texture* t = entry->texture.get();
  float w = static_cast<float>(entry->width), h = static_cast<float>(entry->height);
  float x = box.x;
  if (style.align == TextAlign::Center) x = box.x + (box.w - w) / 2;
  if (style.align == TextAlign::Right) x = box.x + box.w - w;
  float y = box.y + (box.h - h) / 2;
  // Whole target pixels keep the glyphs as sharp as they were rendered.
  SDL_FRect target{std::round(x), std::round(y), w, h};
  SDL_SetTextureColorMod(t, ToByte(style.color.r), ToByte(style.color.g), ToByte(style.color.b));
  SDL_SetTextureAlphaMod(t, ToByte(style.color.a));
  SDL_RenderCopyF(impl_->renderer, t, nullptr, &target);
}

void SdlCanvas::PushClip(RectF clip) {
  RectF bounded = impl_->clips.empty() ? clip : impl_->clips.back().Intersect(clip);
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
  impl_->ApplyClip();
}

}  // namespace engine
