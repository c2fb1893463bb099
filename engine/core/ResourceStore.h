#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Graphics.h"

namespace engine {

class ImageCodec;
class AudioDecoder;
class AudioClip;

// Read-only store of the game's assets, rooted at the asset folder. Paths are the game's
// own ("Images/Illust/illust_101", "BaseTable"), without extension, "/"-separated. A path
// that would leave the folder (absolute, "..", a link pointing out) is treated as missing.
class ResourceStore {
 public:
  explicit ResourceStore(std::filesystem::path root);

  void SetCodec(ImageCodec* codec) { codec_ = codec; }
  void SetAudioDecoder(AudioDecoder* decoder) { audioDecoder_ = decoder; }
  const std::filesystem::path& root() const { return root_; }

  // The file for `path`, trying each extension in order ("" means the path as given).
  std::optional<std::filesystem::path> Resolve(std::string_view path,
                                               std::initializer_list<std::string_view> extensions) const;

  // Text assets: "<path>.json", "<path>.txt" or the bare path.
  std::optional<std::string> LoadText(std::string_view path) const;
  // Image assets ("<path>.png"); cached, so the same path gives the same object.
  std::shared_ptr<const Texture> LoadTexture(std::string_view path);
  // A sprite takes its borders from "<path>.borders.json" when there is one (see
  // SpriteBorderFile.h); a bad one is logged, naming the file, and the sprite has none.
  std::shared_ptr<const Sprite> LoadSprite(std::string_view path);
  // "<path>.png" cut by "<path>.json" ({"sprites":{"name":[x,y,w,h],...}}).
  std::shared_ptr<const SpriteAtlas> LoadAtlas(std::string_view path);
  // Sound assets ("<path>.wav"); cached.
  std::shared_ptr<const AudioClip> LoadClip(std::string_view path);

  // A file larger than this is refused unread: no asset the game ships comes near it.
  static constexpr std::uintmax_t kMaxAssetBytes = std::uintmax_t{256} << 20;

  // Why the last load returned nothing, naming the file and the fault.
  const std::string& lastError() const { return lastError_; }

 private:
  std::optional<std::string> ReadBytes(const std::filesystem::path& file) const;
  SpriteBorder LoadBorder(std::string_view path, const Texture& texture);

  std::filesystem::path root_;
  std::filesystem::path canonicalRoot_;
  ImageCodec* codec_ = nullptr;
  AudioDecoder* audioDecoder_ = nullptr;
  std::map<std::string, std::shared_ptr<const Texture>, std::less<>> textures_;
  std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites_;
  std::map<std::string, std::shared_ptr<const SpriteAtlas>, std::less<>> atlases_;
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
  mutable std::string lastError_;
};

}  // namespace engine
