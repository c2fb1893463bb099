/*
 * Saves a shown illustration to the device's gallery under a name made from the local time.
 * SaveToImage is a coroutine that waits briefly, hands the texture to the gallery and records the
 * event; the outcome comes back through the completion, which turns the written path into a toast.
 */
#include "screens/IllustSaver.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/services/Services.h"
#include "frame/MainSceneScript.h"
#include "services/AnalyticsManager.h"

std::string IllustSaver::FileName(const std::tm& local) {
  char text[64];
  // tm_year counts from 1900 and tm_mon from 0, hence the two additions. The fixed widths make the
  // names sort by time.
  std::snprintf(text, sizeof text, "%04d.%02d.%02d %02d%c%02d%c%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, kTimeSeparator, local.tm_min, kTimeSeparator, local.tm_sec);
  return std::string(text) + kFileSuffix;
}

std::string IllustSaver::FileNameNow() {
  const std::time_t t = std::chrono::system_clock::to_time_t(now());
  std::tm local{};
  localtime_r(&t, &local);
  return FileName(local);
}

std::string IllustSaver::SavedMessage(const std::string& path, const std::string& home) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  // Trailing slashes go first, so "/home/me/" works like "/home/me": the file
  // "/home/me/Pictures/a" then gives "~/Pictures". An empty home or "/" shortens nothing.
  std::string trimmedHome = home;
  while (trimmedHome.size() > 1 && trimmedHome.back() == '/') trimmedHome.pop_back();
  // Only a whole leading folder is home: "/home/me2" is not under "/home/me".
  if (!trimmedHome.empty() && trimmedHome != "/" && folder.compare(0, trimmedHome.size(), trimmedHome) == 0 &&
      (folder.size() == trimmedHome.size() || folder[trimmedHome.size()] == '/'))
    folder = "~" + folder.substr(trimmedHome.size());
  return "Saved to " + folder;
}

engine::IDeviceGallery::SaveCompletion IllustSaver::ConfirmSaved() {
  return [](bool success, const std::string& path) {
    if (!success) return;
    // getenv returns null when HOME is unset, and a std::string must not be built from null.
    const char* home = std::getenv("HOME");
    if (MainSceneScript* hub = MainSceneScript::i()) hub->ShowToast(SavedMessage(path, home ? home : ""));
  };
}

engine::FrameTask IllustSaver::SaveToImage(engine::Handle<engine::Image> uiIllust,
                                           std::shared_ptr<const BaseTable::Illust> illustData,
                                           engine::IDeviceGallery::SaveCompletion onComplete) {
  co_await engine::WaitSeconds{0.125f};
  engine::IDeviceGallery& gallery = engine::DeviceGallery();
  if (gallery.CheckPermission() == engine::GalleryPermission::Denied && gallery.CanOpenSettings())
    gallery.OpenSettings();
  const std::string fileName = FileNameNow();
  // Resolved only after the wait, during which the image may have gone.
  const engine::Image* image = uiIllust.get();
  if (image && image->sprite && image->sprite->texture)
    gallery.SaveImageToGallery(*image->sprite->texture, engine::Engine::Current().application().productName(), fileName,
                               std::move(onComplete));
  // Without a record the event has nothing to name; a picture already handed over is not affected.
  if (!illustData) co_return;
  SaveToImageEvent event;
  event.illustId(illustData->id);
  event.filename(illustData->filename);
  AnalyticsManager::i()->Record(event);
}
