#include "engine/services/DeviceGallery.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/SafeFile.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
constexpr int kDenied = 0;
constexpr int kGranted = 1;
constexpr const char* kPicturesFolder = "Pictures";

bool IsReservedDeviceName(std::string_view name) {
  std::string stem(name.substr(0, name.find('.')));
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static constexpr std::array<std::string_view, 4> kPlain{"CON", "PRN", "AUX", "NUL"};
  if (std::find(kPlain.begin(), kPlain.end(), stem) != kPlain.end()) return true;
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' && stem[3] <= '9';
}
}  // namespace

bool LocalDeviceGallery::IsPortableFileName(const std::string& name) {
  if (name.empty() || name.size() > 200 || name == "." || name == "..") return false;
  if (name.back() == '.' || name.back() == ' ') return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || std::string_view("<>:\"/\\|?*").find(static_cast<char>(c)) != std::string_view::npos)
      return false;
  return !IsReservedDeviceName(name);
}

fs::path LocalDeviceGallery::AlbumFolder(const fs::path& dataDir, const std::string& album,
                                         const fs::path& picturesFolder) {
  if (!IsPortableFileName(album)) return {};
  if (!picturesFolder.empty()) return picturesFolder / album;
  if (dataDir.empty()) return {};
  return dataDir / kPicturesFolder / album;
}

GalleryPermission LocalDeviceGallery::CheckPermission() {
  Prefs& prefs = Engine::Current().prefs();
  if (prefs.HasKey(kPermissionKey))
    return prefs.GetInt(kPermissionKey) == kGranted ? GalleryPermission::Granted : GalleryPermission::Denied;
  return settings_.permission;
}

GalleryPermission LocalDeviceGallery::RequestPermission() {
  GalleryPermission answer = CheckPermission();
  if (answer != GalleryPermission::ShouldAsk) return answer;
  answer = settings_.playerAllows ? GalleryPermission::Granted : GalleryPermission::Denied;
  Engine::Current().prefs().SetInt(kPermissionKey, answer == GalleryPermission::Granted ? kGranted : kDenied);
  return answer;
}

void LocalDeviceGallery::SaveImageToGallery(const Texture& texture, const std::string& album,
                                            const std::string& fileName, SaveCompletion onComplete) {
  if (RequestPermission() != GalleryPermission::Granted) return;
  auto finish = [&onComplete](bool success, const fs::path& path) {
    if (onComplete) onComplete(success, path.string());
  };
  Engine& engine = Engine::Current();
  const fs::path folder = AlbumFolder(engine.config().dataDir, album, settings_.picturesFolder);
  const std::string name = fileName + ".png";
  if (folder.empty() || fileName.empty() || !IsPortableFileName(name)) {
    LogWarning("device gallery: refused to save \"" + name + "\" into album \"" + album + "\"");
    return finish(false, {});
  }
  Platform* platform = engine.platform();
  if (!platform) return finish(false, {});
  // The data folder and the pictures folder may be links of the player's choosing; the
  // folders below them are the game's own and must be real ones, so a link planted there never
  // takes a picture elsewhere.
  const bool ownFolder = !settings_.picturesFolder.empty();
  const fs::path base = ownFolder ? settings_.picturesFolder : engine.config().dataDir;
  const fs::path below = ownFolder ? fs::path(album) : fs::path(kPicturesFolder) / album;
  std::error_code ec;
  fs::create_directories(base, ec);
  std::string error;
  if (!nofollow::EnsureRealFolders(base, below, 0755, &error)) {
    LogWarning("device gallery: cannot save " + (folder / name).string() + ": " + error);
    return finish(false, {});
  }
  const fs::path file = folder / name;
  // Written in a fresh private folder beside the target and renamed into the album, so the
  // album never shows a half-written picture and no link planted in it is written through:
  // the rename replaces whatever name stands in the picture's place, never what it points at.
  const fs::path scratch = nofollow::MakePrivateFolder(folder, ".saving-", &error);
  if (scratch.empty()) {
    LogWarning("device gallery: cannot save " + file.string() + ": " + error);
    return finish(false, {});
  }
  const fs::path partial = scratch / name;
  // Decoded again if the texture let its pixels go once the renderer had them.
  const std::shared_ptr<const Bitmap> pixels = texture.pixels();
  if (!pixels) error = "its pixels cannot be read again";
  bool saved = pixels && platform->codec().WritePng(*pixels, partial, &error);
  if (!saved) {
    LogWarning("device gallery: cannot write " + file.string() + ": " + error);
  } else {
    fs::rename(partial, file, ec);
    if (ec) LogWarning("device gallery: cannot write " + file.string() + ": " + ec.message());
    saved = !ec;
  }
  fs::remove_all(scratch, ec);
  finish(saved, saved ? file : fs::path());
}

}  // namespace engine
