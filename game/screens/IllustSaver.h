#pragma once

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "data/BaseTable.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Object.h"
#include "engine/core/services/DeviceGallery.h"
#include "engine/core/ui/Widgets.h"
#include "frame/MainSceneScript.h"
#include "services/ADXManager.h"

// Saving the illustration a panel shows into the device's gallery, paid for by a rewarded ad.
// Shared by the gallery's item popup and the clear panel.
struct IllustSaver {
  static constexpr const char* kFileSuffix = "_veyrin_illust";
  // Stands for the device's time separator: a colon is not valid in file names everywhere.
  static constexpr char kTimeSeparator = '-';

  // The wall clock the file name is taken from; tests may set another.
  static inline std::function<std::chrono::system_clock::time_point()> now = [] {
    return std::chrono::system_clock::now();
  };

  // "yyyy.MM.dd HH-mm-ss_veyrin_illust" for the given local time.
  static std::string FileName(const std::tm& local);
  static std::string FileNameNow();

  // "Saved to <folder>" for the written file's path, the home folder shortened to "~".
  static std::string SavedMessage(const std::string& path, const std::string& home);
  // The completion both panels pass: a toast naming the folder on success, nothing on failure.
  static engine::IDeviceGallery::SaveCompletion ConfirmSaved();

  // The save as it runs once the reward has arrived; the event is recorded without waiting
  // for the plugin's outcome.
  static engine::FrameTask SaveToImage(engine::Handle<engine::Image> uiIllust,
                                       std::shared_ptr<const BaseTable::Illust> illustData,
                                       engine::IDeviceGallery::SaveCompletion onComplete);

  // The download button: a rewarded ad, then the panel's own SaveToImage as a frame task.
  template <class Panel>
  static void Download(Panel& panel) {
    engine::Handle<Panel> self(&panel);
    ADXManager::i()->ShowRewardedAd(
        [self] {
          if (Panel* p = self.get()) p->StartTask(p->SaveToImage(), "SaveToImage");
        },
        [] {
          if (MainSceneScript* hub = MainSceneScript::i()) hub->ShowToast(ADXManager::kNoAdsMessage);
        });
  }
};
