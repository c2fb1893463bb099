#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/AssetPackages.h"
#include "engine/core/Graphics.h"

namespace engine {

class ImageCodec;
class AudioDecoder;
class AudioClip;

// Read-only store of the game's assets, rooted at the asset folder. Paths are the game's
// own ("Images/Illust/illust_101", "BaseTable"), without extension, "/"-separated. A path
// that would leave the folder (absolute, "..", a link pointing out) is treated as missing.
// Every file is opened without blocking and read only if it is a regular file: a FIFO, a device
// or a folder in an asset's place is refused at once, the message naming it.
class ResourceStore {
 public:
  // Pixels the store may keep for images nothing else holds: one full-screen picture or eight
  // thumbnails, so stepping back one picture or one page of stages decodes nothing again.
  // Each megabyte here is a megabyte of the game's memory (in a window, as the renderer's copy),
  // and what it saves is a decode of about 15 ms per picture, 2 ms per thumbnail.
  static constexpr std::size_t kDefaultImageBudgetBytes = std::size_t{4} << 20;

  // Pixels of the pictures loaded at once, held by the scene, kept for it or still being decoded
  // on a decode thread, may not pass this; each picture's own limit is the codec's. A scene shows
  // a few tens of megabytes; without it, 25 pictures each within the codec's limit took 2.6 GB.
  // A picture that would pass it is refused as a damaged one is (nothing comes back, the fault is
  // logged and in lastError, naming the file), once pictures nobody holds are dropped to make room.
  static constexpr std::size_t kDefaultDecodeBudgetBytes = std::size_t{256} << 20;

  explicit ResourceStore(std::filesystem::path root, std::size_t imageBudgetBytes = kDefaultImageBudgetBytes);

  void SetCodec(ImageCodec* codec) { codec_ = codec; }
  void SetAudioDecoder(AudioDecoder* decoder) { audioDecoder_ = decoder; }
  const std::filesystem::path& root() const { return root_; }

  // The files an image path may name, in the order tried: the PNGs the asset generator makes,
  // then the JPEG copies the browser build packs in place of its opaque pictures, a seventh of
  // their bytes (scripts/web-copies.sh). Sounds likewise: WAV, then the browser's Ogg Vorbis copies.
  static constexpr std::array<std::string_view, 2> kImageExtensions = {".png", ".jpg"};
  static constexpr std::array<std::string_view, 2> kSoundExtensions = {".wav", ".ogg"};

  // The file for `path`, trying each extension in order ("" means the path as given).
  std::optional<std::filesystem::path> Resolve(std::string_view path,
                                               std::initializer_list<std::string_view> extensions) const;
  // The image file for `path`, trying each of kImageExtensions.
  std::optional<std::filesystem::path> ResolveImage(std::string_view path) const;

  // Text assets: "<path>.json", "<path>.txt" or the bare path.
  std::optional<std::string> LoadText(std::string_view path) const;
  // Image assets ("<path>.png" or "<path>.jpg"); cached, so the same path gives the same object while anyone
  // holds it. Past the image budget the least recently loaded images that nothing outside the
  // store holds (texture, sprite, atlas or any of its sprites) are dropped, and a later load
  // decodes the file again.
  std::shared_ptr<const Texture> LoadTexture(std::string_view path);
  // An image made at run time from others (a blur of a picture, say), cached and budgeted as
  // if it had been loaded from `path`: a later LoadTexture(path) finds it until it is dropped.
  // When `path` is cached already, that image is kept and returned instead.
  std::shared_ptr<const Texture> AddTexture(std::string_view path, Bitmap bitmap, PixelSource source = {});
  // A sprite takes its borders from "<path>.borders.json" when there is one (see
  // SpriteBorderFile.h); a bad one is logged, naming the file, and the sprite has none.
  std::shared_ptr<const Sprite> LoadSprite(std::string_view path);
  // The image at `path` halved (each pixel the mean of four, colours weighed by their alpha)
  // until it fits within `maxWidth` x `maxHeight`, for a picture drawn far smaller than its file:
  // cached and budgeted under "<path>@<maxWidth>x<maxHeight>", named as the file's sprite. The
  // file is decoded only when that copy is not cached. Null as LoadSprite(path) would be.
  std::shared_ptr<const Sprite> LoadShrunkSprite(std::string_view path, int maxWidth, int maxHeight);
  // "<path>.png" cut by "<path>.json" ({"sprites":{"name":[x,y,w,h],...}}).
  std::shared_ptr<const SpriteAtlas> LoadAtlas(std::string_view path);
  // Sound assets ("<path>.wav", or "<path>.ogg" where the decoder reads Vorbis); cached. A WAV
  // over kStreamedClipBytes of 16-bit PCM is read from the file as it plays rather than held
  // decoded (see WavFileStream).
  std::shared_ptr<const AudioClip> LoadClip(std::string_view path);
  // Short effects, played many at once, stay in memory; the music (3.4 MB) is streamed.
  static constexpr std::uintmax_t kStreamedClipBytes = std::uintmax_t{512} << 10;

  // A file larger than this is refused unread: no asset the game ships comes near it.
  static constexpr std::uintmax_t kMaxAssetBytes = std::uintmax_t{256} << 20;

  // A budget of 0 keeps only the images someone holds. Shrinking it drops images at once.
  void SetImageBudgetBytes(std::size_t bytes);
  std::size_t imageBudgetBytes() const { return imageBudgetBytes_; }
  void SetDecodeBudgetBytes(std::size_t bytes) { decodeBudgetBytes_ = bytes; }
  std::size_t decodeBudgetBytes() const { return decodeBudgetBytes_; }
  // Pixels of every cached image, held or not, whether kept by the texture or only by the
  // renderer it was uploaded to; may exceed the budget while held.
  std::size_t imageBytes() const { return imageBytes_; }
  // Drops unheld images, least recently loaded first, until the cache fits the budget; those
  // kept let their own pixels go where they can be decoded again (an upload stays).
  void TrimImages();

  // The files still on their way after start (a browser page's later packages). A load of one
  // returns nothing, as for a missing file, but lastError says it is coming, and nothing is
  // logged by the engine's own helpers: the screen shows it loading instead.
  AssetPackages& packages() { return packages_; }
  const AssetPackages& packages() const { return packages_; }
  bool Arriving(std::string_view path) const { return packages_.Bringing(path) != nullptr; }

  // Why the last load returned nothing, naming the file and the fault.
  const std::string& lastError() const { return lastError_; }

 private:
  std::optional<std::filesystem::path> ResolveFirst(std::string_view path,
                                                    std::span<const std::string_view> extensions) const;
  std::optional<std::string> ReadBytes(const std::filesystem::path& file) const;
  SpriteBorder LoadBorder(std::string_view path, const Texture& texture);
  // Drops unheld images, least recently loaded first, until the cache holds at most `limit`;
  // with `releaseKept`, those kept let their own pixels go (see TrimImages).
  void DropUnheld(std::size_t limit, bool releaseKept);
  // Whether a `width` x `height` picture from `file` fits the decode budget, once unheld images
  // are dropped to make room; false, with the fault logged and in lastError, if not.
  bool MakeRoom(const std::filesystem::path& file, int width, int height);
  // Caches `texture`, made from the file at `path`, and trims to the budget.
  std::shared_ptr<const Texture> Keep(std::string_view path, std::shared_ptr<const Texture> texture);

  std::filesystem::path root_;
  std::filesystem::path canonicalRoot_;
  ImageCodec* codec_ = nullptr;
  AudioDecoder* audioDecoder_ = nullptr;
  // Whatever was made from one image file; a texture, sprite or atlas is kept or dropped together.
  struct ImageEntry {
    std::shared_ptr<const Texture> texture;
    std::shared_ptr<const Sprite> sprite;
    std::shared_ptr<const SpriteAtlas> atlas;
    std::uint64_t lastUse = 0;
  };
  static bool IsHeld(const ImageEntry& entry);
  ImageEntry* FindImage(std::string_view path);

  std::map<std::string, ImageEntry, std::less<>> images_;
  std::size_t imageBudgetBytes_;
  std::size_t imageBytes_ = 0;
  std::size_t decodeBudgetBytes_ = kDefaultDecodeBudgetBytes;
  std::uint64_t useClock_ = 0;
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
  mutable std::string lastError_;
  AssetPackages packages_;
};

}  // namespace engine
