#include "engine/core/ResourceStore.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/SafeFile.h"
#include "engine/core/SpriteBorderFile.h"
#include "engine/core/audio/WavFileStream.h"

namespace engine {

namespace fs = std::filesystem;

ResourceStore::ResourceStore(fs::path root, std::size_t imageBudgetBytes)
    : root_(std::move(root)), imageBudgetBytes_(imageBudgetBytes) {
  std::error_code ec;
  canonicalRoot_ = fs::weakly_canonical(root_, ec);
  if (ec) canonicalRoot_ = root_;
}

namespace {
// A data path is relative, "/"-separated, and never steps up.
bool IsPlainRelative(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find(':') != std::string_view::npos || path.find('\0') != std::string_view::npos)
    return false;
  std::size_t start = 0;
  // With <= the part after the last slash is checked even when empty: "a/b" yields "a" and "b",
  // then start becomes 4, past the size of 3, and the loop ends.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part == "..") return false;
    start = end + 1;
  }
  return true;
}

// Atlases are two levels deep; refusing deep nesting early keeps a damaged file from making
// later copies of it recurse without bound.
constexpr int kMaxJsonDepth = 64;

// The parser calls this during the parse, so the throw stops it before deeper levels are built;
// LoadAtlas catches it. Returning true keeps the parsed value.
bool LimitDepth(int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
  if (depth > kMaxJsonDepth)
    throw std::runtime_error("nested more than " + std::to_string(kMaxJsonDepth) + " levels deep");
  return true;
}

// One of a sprite's x, y, w, h: a whole number in int range. Fractions are refused, not
// rounded, since a sprite cut between pixels is a mistake in the sheet's data.
std::int64_t SheetCoordinate(const std::string& sprite, const char* field, const nlohmann::json& value) {
  const std::string where = "sprite \"" + sprite + "\": " + field;
  constexpr auto kMin = static_cast<std::int64_t>(std::numeric_limits<int>::min());
  constexpr auto kMax = static_cast<std::int64_t>(std::numeric_limits<int>::max());
  // Must come before the signed test, since is_number_integer is also true for unsigned values,
  // and a huge one read as int64 could wrap to a negative number.
  if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(kMax)) throw std::runtime_error(where + " is " + value.dump() + ", too large");
    return static_cast<std::int64_t>(v);
  }
  if (value.is_number_integer()) {
    const auto v = value.get<std::int64_t>();
    if (v < kMin || v > kMax) throw std::runtime_error(where + " is " + value.dump() + ", out of range");
    return v;
  }
  if (value.is_number_float()) {
    const double v = value.get<double>();
    // The range is checked before the cast below, because converting a double that does not fit
    // the integer type is undefined. 12.0 passes as 12, while 12.5 is refused by the next test.
    if (!std::isfinite(v) || v < static_cast<double>(kMin) || v > static_cast<double>(kMax))
      throw std::runtime_error(where + " is " + value.dump() + ", out of range");
    if (std::trunc(v) != v) throw std::runtime_error(where + " is " + value.dump() + ", not a whole number");
    return static_cast<std::int64_t>(v);
  }
  throw std::runtime_error(where + " is not a number");
}

// The rectangle `rect` names on `sheet`, checked to lie inside it (in 64 bits, so no sum overflows).
RectI SheetRect(const std::string& sprite, const nlohmann::json& rect, const Texture& sheet) {
  if (!rect.is_array() || rect.size() != 4) throw std::runtime_error("sprite \"" + sprite + "\" needs [x, y, w, h]");
  const std::int64_t x = SheetCoordinate(sprite, "x", rect[0]);
  const std::int64_t y = SheetCoordinate(sprite, "y", rect[1]);
  const std::int64_t w = SheetCoordinate(sprite, "w", rect[2]);
  const std::int64_t h = SheetCoordinate(sprite, "h", rect[3]);
  const auto box = [&] {
    return "[" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(w) + ", " + std::to_string(h) +
           "]";
  };
  if (w <= 0 || h <= 0)
    throw std::runtime_error("sprite \"" + sprite + "\" " + box() + " has no area: w and h must be positive");
  if (x < 0 || y < 0 || x + w > sheet.width() || y + h > sheet.height())
    throw std::runtime_error("sprite \"" + sprite + "\" " + box() + " lies outside the " +
                             std::to_string(sheet.width()) + " x " + std::to_string(sheet.height()) + " sheet");
  return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
}

// A whole asset file, opened without blocking and only if it is a regular file (a FIFO, a device
// or a folder in its place is refused at once), read through that one descriptor. The fault, in
// lower case and naming no file, in `why`. Touches no state, so any thread may call it.
std::optional<std::string> ReadAssetFile(const fs::path& file, std::string* why) {
  std::string bytes;
  if (auto fault = ReadRegularFile(file, bytes, {.maxBytes = ResourceStore::kMaxAssetBytes})) {
    if (why) *why = std::move(*fault);
    return std::nullopt;
  }
  return bytes;
}

// A size for messages: "256 MB", "10.5 MB", "4096 bytes".
std::string SizeText(std::uint64_t bytes) {
  constexpr std::uint64_t kMb = std::uint64_t{1} << 20;
  if (bytes < kMb) return std::to_string(bytes) + " bytes";
  if (bytes % kMb == 0) return std::to_string(bytes / kMb) + " MB";
  const std::uint64_t tenths = (bytes * 10 + kMb / 2) / kMb;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

// An image file's pixels, read as the format its extension names.
std::optional<Bitmap> DecodeImage(ImageCodec& codec, const fs::path& file, const std::string& bytes, std::string* why) {
  const std::span data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return file.extension() == ".jpg" ? codec.DecodeJpeg(data, why) : codec.Decode(data, why);
}

// The pixels of an image the store read before, for a texture that let its copy go. Touches no
// state of the store, so a texture may ask from any thread.
PixelSource DecodeAgain(fs::path file, ImageCodec* codec) {
  return [file = std::move(file), codec]() -> std::optional<Bitmap> {
    std::string fault;
    const std::optional<std::string> read = ReadAssetFile(file, &fault);
    if (!read) {
      LogError("cannot read image " + file.string() + " again: " + fault);
      return std::nullopt;
    }
    std::string why;
    auto bitmap = DecodeImage(*codec, file, *read, &why);
    if (!bitmap) LogError("cannot decode image " + file.string() + " again: " + why);
    return bitmap;
  };
}

// The decode started when the image was loaded (if one was), for its first reader; then the file
// again. A file that turns out damaged is told once, not at every frame that tries to draw it.
PixelSource TakeThenDecodeAgain(std::unique_ptr<PendingImage> pending, fs::path file, ImageCodec* codec) {
  struct First {
    std::mutex mutex;
    std::unique_ptr<PendingImage> pending;
    bool failed = false;
  };
  auto first = std::make_shared<First>();
  first->pending = std::move(pending);
  return [first, again = DecodeAgain(file, codec), file]() -> std::optional<Bitmap> {
    std::unique_ptr<PendingImage> taken;
    {
      std::lock_guard lock(first->mutex);
      if (first->failed) return std::nullopt;
      taken = std::move(first->pending);
    }
    if (!taken) return again();
    std::string why;
    std::optional<Bitmap> bitmap = taken->Take(&why);
    if (!bitmap) {
      LogWarning("cannot decode image " + file.string() + ": " + why);
      std::lock_guard lock(first->mutex);
      first->failed = true;
    }
    return bitmap;
  };
}

// Compares whole path components, so "/data/assets2" is not taken to be inside "/data/assets", as
// a plain string prefix test would have it. Both paths must already be resolved, since links and
// ".." are not followed here.
bool IsInside(const fs::path& file, const fs::path& root) {
  auto fileIt = file.begin();
  for (auto rootIt = root.begin(); rootIt != root.end(); ++rootIt, ++fileIt) {
    if (rootIt->empty()) continue;  // trailing separator
    if (fileIt == file.end() || *fileIt != *rootIt) return false;
  }
  return true;
}
}  // namespace

std::optional<fs::path> ResourceStore::Resolve(std::string_view path,
                                               std::initializer_list<std::string_view> extensions) const {
  return ResolveFirst(path, std::span(extensions.begin(), extensions.size()));
}

std::optional<fs::path> ResourceStore::ResolveImage(std::string_view path) const {
  return ResolveFirst(path, kImageExtensions);
}

std::optional<fs::path> ResourceStore::ResolveFirst(std::string_view path,
                                                    std::span<const std::string_view> extensions) const {
  if (!IsPlainRelative(path)) {
    lastError_ = "asset path \"" + std::string(path) + "\" is not a plain relative path inside " + root_.string();
    return std::nullopt;
  }
  for (std::string_view ext : extensions) {
    fs::path candidate = root_ / (std::string(path) + std::string(ext));
    struct stat info {};
    if (::stat(candidate.c_str(), &info) != 0) continue;
    if (!S_ISREG(info.st_mode)) {
      lastError_ = "asset " + candidate.string() + " is " + FileKindName(info.st_mode) + ", not a regular file";
      return std::nullopt;
    }
    std::error_code ec;
    fs::path real = fs::canonical(candidate, ec);
    if (ec || !IsInside(real, canonicalRoot_)) {
      lastError_ = "asset " + candidate.string() + " leads outside the asset folder " + root_.string();
      return std::nullopt;
    }
    return candidate;
  }
  if (const AssetPackages::Package* coming = packages_.Bringing(path))
    lastError_ = "asset \"" + std::string(path) + "\" is still on its way (package " + coming->name + ")";
  else
    lastError_ = "asset \"" + std::string(path) + "\" not found in " + root_.string();
  return std::nullopt;
}

std::optional<std::string> ResourceStore::ReadBytes(const fs::path& file) const {
  std::string why;
  auto bytes = ReadAssetFile(file, &why);
  if (!bytes) lastError_ = "cannot read asset " + file.string() + ": " + why;
  return bytes;
}

// Not cached: each call reads the file again. When both exist, "<path>.json" wins over
// "<path>.txt".
std::optional<std::string> ResourceStore::LoadText(std::string_view path) const {
  auto file = Resolve(path, {".json", ".txt", ""});
  if (!file) return std::nullopt;
  return ReadBytes(*file);
}

ResourceStore::ImageEntry* ResourceStore::FindImage(std::string_view path) {
  auto it = images_.find(path);
  if (it == images_.end()) return nullptr;
  it->second.lastUse = ++useClock_;
  return &it->second;
}

// The store's own references: the entry's, its sprite's and each atlas sprite's to the
// texture, and the atlas's to its sprites. Any more is someone else's.
bool ResourceStore::IsHeld(const ImageEntry& entry) {
  long ours = 1;
  if (entry.sprite) {
    if (entry.sprite.use_count() > 1) return true;
    ++ours;
  }
  if (entry.atlas) {
    if (entry.atlas.use_count() > 1 || entry.atlas->AnySpriteHeld()) return true;
    ours += entry.atlas->spriteCount();
  }
  return entry.texture.use_count() > ours;
}

void ResourceStore::SetImageBudgetBytes(std::size_t bytes) {
  imageBudgetBytes_ = bytes;
  TrimImages();
}

void ResourceStore::TrimImages() { DropUnheld(imageBudgetBytes_, true); }

void ResourceStore::DropUnheld(std::size_t limit, bool releaseKept) {
  std::vector<decltype(images_)::iterator> unheld;
  for (auto it = images_.begin(); it != images_.end(); ++it)
    if (!IsHeld(it->second)) unheld.push_back(it);
  std::sort(unheld.begin(), unheld.end(),
            [](const auto& a, const auto& b) { return a->second.lastUse < b->second.lastUse; });
  for (auto it : unheld) {
    if (imageBytes_ <= limit) {
      // Kept for the renderer's upload, which is what spares a decode. Pixels no renderer has
      // taken yet (a screen that hid before it was drawn) go, to be decoded again if it shows.
      if (!releaseKept) break;
      it->second.texture->ReleasePixels();
      continue;
    }
    imageBytes_ -= it->second.texture->pixelBytes();
    images_.erase(it);
  }
}

bool ResourceStore::MakeRoom(const fs::path& file, int width, int height) {
  const std::uint64_t bytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4;
  const auto fits = [&] { return bytes <= decodeBudgetBytes_ && imageBytes_ + bytes <= decodeBudgetBytes_; };
  // Pictures nobody holds go before a picture is refused.
  if (!fits() && bytes <= decodeBudgetBytes_) DropUnheld(decodeBudgetBytes_ - static_cast<std::size_t>(bytes), false);
  if (fits()) return true;
  lastError_ = "cannot load image " + file.string() + ": its " + std::to_string(width) + " x " +
               std::to_string(height) + " pixels (" + SizeText(bytes) +
               ") would take the pictures loaded at once past their " + SizeText(decodeBudgetBytes_) + " budget (" +
               SizeText(imageBytes_) + " held)";
  LogWarning(lastError_);
  return false;
}

std::shared_ptr<const Texture> ResourceStore::LoadTexture(std::string_view path) {
  if (ImageEntry* entry = FindImage(path)) return entry->texture;
  auto file = ResolveImage(path);
  if (!file) return nullptr;
  if (!codec_) {
    lastError_ = "no image decoder for " + file->string();
    return nullptr;
  }
  auto bytes = ReadBytes(*file);
  if (!bytes) {
    LogWarning(lastError_);
    return nullptr;
  }
  std::string why;
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
  // Only PNGs are decoded later: the header read for the size is a PNG's.
  if (codec_->decodesLater() && file->extension() == ".png") {
    // The header is judged now, so a file that is plainly no picture fails here as it would
    // below; the pixels come when something first reads them, usually the frame's upload.
    const auto size = codec_->ReadSize(data, &why);
    if (!size) {
      lastError_ = "cannot decode image " + file->string() + ": " + why;
      LogWarning(lastError_);
      return nullptr;
    }
    // Counted from before its decode starts, on whichever thread, until the texture goes.
    if (!MakeRoom(*file, size->first, size->second)) return nullptr;
    return Keep(path, std::make_shared<const Texture>(
                          size->first, size->second, std::string(path),
                          TakeThenDecodeAgain(codec_->DecodeLater(std::move(*bytes)), *file, codec_)));
  }
  // Judged before the decode where the codec reads a PNG's size (a refusal leaves the decode to say
  // why), and after it in any case.
  if (file->extension() == ".png")
    if (const auto size = codec_->ReadSize(data, nullptr); size && !MakeRoom(*file, size->first, size->second))
      return nullptr;
  auto bitmap = DecodeImage(*codec_, *file, *bytes, &why);
  if (!bitmap) {
    lastError_ = "cannot decode image " + file->string() + ": " + why;
    LogWarning(lastError_);
    return nullptr;
  }
  if (!MakeRoom(*file, bitmap->width, bitmap->height)) return nullptr;
  return AddTexture(path, std::move(*bitmap), DecodeAgain(*file, codec_));
}

std::shared_ptr<const Texture> ResourceStore::AddTexture(std::string_view path, Bitmap bitmap, PixelSource source) {
  if (ImageEntry* entry = FindImage(path)) return entry->texture;
  return Keep(path, std::make_shared<const Texture>(std::move(bitmap), std::string(path), std::move(source)));
}

std::shared_ptr<const Texture> ResourceStore::Keep(std::string_view path, std::shared_ptr<const Texture> texture) {
  imageBytes_ += texture->pixelBytes();
  images_.emplace(std::string(path), ImageEntry{texture, nullptr, nullptr, ++useClock_});
  // `texture` is held here, so the image just added stays whatever the budget.
  TrimImages();
  return texture;
}

std::shared_ptr<const Sprite> ResourceStore::LoadSprite(std::string_view path) {
  if (ImageEntry* entry = FindImage(path); entry && entry->sprite) return entry->sprite;
  auto texture = LoadTexture(path);
  if (!texture) return nullptr;
  std::string name(path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1));
  auto sprite = std::make_shared<const Sprite>(
      Sprite{name, texture, {0, 0, texture->width(), texture->height()}, LoadBorder(path, *texture)});
  if (ImageEntry* entry = FindImage(path)) entry->sprite = sprite;
  return sprite;
}

namespace {
// Half the size, rounded up; each pixel the mean of the (up to) four it covers, premultiplied so
// that transparent pixels lend no colour.
Bitmap HalfSize(const Bitmap& source) {
  Bitmap half((source.width + 1) / 2, (source.height + 1) / 2);
  for (int y = 0; y < half.height; ++y)
    for (int x = 0; x < half.width; ++x) {
      std::uint32_t sum[4] = {0, 0, 0, 0};
      int count = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const int sx = 2 * x + dx, sy = 2 * y + dy;
          if (sx >= source.width || sy >= source.height) continue;
          const std::uint8_t* p = source.At(sx, sy);
          for (int c = 0; c < 3; ++c) sum[c] += static_cast<std::uint32_t>(p[c]) * p[3];
          sum[3] += p[3];
          ++count;
        }
      std::uint8_t* out = half.At(x, y);
      for (int c = 0; c < 3; ++c) out[c] = sum[3] == 0 ? 0 : static_cast<std::uint8_t>((sum[c] + sum[3] / 2) / sum[3]);
      out[3] = static_cast<std::uint8_t>((sum[3] + static_cast<std::uint32_t>(count) / 2) /
                                         static_cast<std::uint32_t>(count));
    }
  return half;
}
}  // namespace

std::shared_ptr<const Sprite> ResourceStore::LoadShrunkSprite(std::string_view path, int maxWidth, int maxHeight) {
  const std::string key = std::string(path) + "@" + std::to_string(maxWidth) + "x" + std::to_string(maxHeight);
  if (ImageEntry* entry = FindImage(key); entry && entry->sprite) return entry->sprite;
  std::shared_ptr<const Texture> texture;
  if (ImageEntry* entry = FindImage(key)) texture = entry->texture;
  if (!texture) {
    const std::shared_ptr<const Texture> full = LoadTexture(path);
    if (!full) return nullptr;
    if (full->width() <= maxWidth && full->height() <= maxHeight) return LoadSprite(path);
    const std::shared_ptr<const Bitmap> pixels = full->pixels();
    if (!pixels) return LoadSprite(path);
    Bitmap shrunk = HalfSize(*pixels);
    while ((shrunk.width > maxWidth || shrunk.height > maxHeight) && shrunk.width > 1 && shrunk.height > 1)
      shrunk = HalfSize(shrunk);
    texture = AddTexture(key, std::move(shrunk));
  }
  std::string name(path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1));
  auto sprite = std::make_shared<const Sprite>(Sprite{name, texture, {0, 0, texture->width(), texture->height()}, {}});
  if (ImageEntry* entry = FindImage(key)) entry->sprite = sprite;
  return sprite;
}

SpriteBorder ResourceStore::LoadBorder(std::string_view path, const Texture& texture) {
  // Most sprites have no border file; looking for one must not leave an error behind.
  const std::string previousError = lastError_;
  auto file = Resolve(path, {kSpriteBorderSuffix});
  if (!file) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(root_ / (std::string(path) + std::string(kSpriteBorderSuffix)), ec)))
      LogWarning(lastError_ + "; the sprite draws stretched");
    lastError_ = previousError;
    return {};
  }
  auto text = ReadBytes(*file);
  if (!text) {
    LogWarning("cannot read the sprite borders " + file->string() + ": " + lastError_ + "; the sprite draws stretched");
    lastError_ = previousError;
    return {};
  }
  try {
    return ParseSpriteBorder(*text, texture.width(), texture.height());
  } catch (const std::exception& e) {
    LogWarning("bad sprite borders " + file->string() + " for the " + std::to_string(texture.width()) + " x " +
               std::to_string(texture.height()) + " sprite: " + e.what() + "; the sprite draws stretched");
    return {};
  }
}

std::shared_ptr<const SpriteAtlas> ResourceStore::LoadAtlas(std::string_view path) {
  if (ImageEntry* entry = FindImage(path); entry && entry->atlas) return entry->atlas;
  auto texture = LoadTexture(path);
  if (!texture) return nullptr;
  auto file = Resolve(path, {".json"});
  if (!file) return nullptr;
  auto text = ReadBytes(*file);
  if (!text) {
    LogWarning(lastError_);
    return nullptr;
  }
  auto atlas = std::make_shared<SpriteAtlas>();
  try {
    const nlohmann::json doc = nlohmann::json::parse(*text, LimitDepth);
    const nlohmann::json& sprites = doc.at("sprites");
    if (!sprites.is_object()) throw std::runtime_error("\"sprites\" must be an object of [x, y, w, h] rectangles");
    for (auto& [name, rect] : sprites.items())
      atlas->Add(std::make_shared<const Sprite>(Sprite{name, texture, SheetRect(name, rect, *texture), {}}));
  } catch (const std::exception& e) {
    lastError_ = "bad sprite atlas " + file->string() + ": " + e.what();
    LogWarning(lastError_);
    return nullptr;
  }
  if (ImageEntry* entry = FindImage(path)) entry->atlas = atlas;
  return atlas;
}

std::shared_ptr<const AudioClip> ResourceStore::LoadClip(std::string_view path) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  auto file = ResolveFirst(path, kSoundExtensions);
  if (!file) return nullptr;
  if (!audioDecoder_) {
    lastError_ = "no sound decoder for " + file->string();
    return nullptr;
  }
  std::string name(path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1));
  std::error_code ec;
  if (const std::uintmax_t size = fs::file_size(*file, ec);
      !ec && size > kStreamedClipBytes && file->extension() == ".wav") {
    // A WAV the stream cannot read (compressed, 24-bit...) is decoded whole below.
    if (auto stream = WavFileStream::Open(*file, nullptr)) {
      auto streamed = std::make_shared<const AudioClip>(std::move(name), stream->sampleRate(), stream->channels(),
                                                        stream->frameCount(), stream);
      clips_.emplace(std::string(path), streamed);
      return streamed;
    }
  }
  auto bytes = ReadBytes(*file);
  if (!bytes) {
    LogWarning(lastError_);
    return nullptr;
  }
  std::string why;
  const std::span data(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
  auto clip = file->extension() == ".ogg" ? audioDecoder_->DecodeVorbis(name, data, &why)
                                          : audioDecoder_->DecodeWav(name, data, &why);
  if (!clip) {
    lastError_ = "cannot read sound " + file->string() + ": " + why;
    LogWarning(lastError_);
    return nullptr;
  }
  auto shared = std::make_shared<const AudioClip>(std::move(*clip));
  clips_.emplace(std::string(path), shared);
  return shared;
}

}  // namespace engine
