#include "engine/web/WebGallery.h"

#include "engine/core/Log.h"
#include "engine/web/WebCodec.h"

extern "C" void veyrin_web_download(const char* name, const std::uint8_t* data, int size);

namespace engine {

void WebGallery::SaveImageToGallery(const Texture& texture, const std::string& album, const std::string& fileName,
                                    SaveCompletion onComplete) {
  const std::string name = (album.empty() ? "" : album + "-") + fileName + ".png";
  const std::shared_ptr<const Bitmap> pixels = texture.pixels();
  const std::vector<std::uint8_t> png = pixels ? WebCodec::EncodePng(*pixels) : std::vector<std::uint8_t>{};
  const bool ok = !png.empty();
  if (ok)
    veyrin_web_download(name.c_str(), png.data(), static_cast<int>(png.size()));
  else
    LogWarning("gallery: " + name + " could not be encoded");
  // The browser puts a download in its downloads folder, which is where the player looks; the
  // game's message names the folder the saved path is in.
  if (onComplete) done_.push_back([onComplete, ok, name] { onComplete(ok, "Downloads/" + name); });
}

void WebGallery::Pump() {
  std::vector<std::function<void()>> done;
  done.swap(done_);
  for (auto& call : done) call();
}

}  // namespace engine
