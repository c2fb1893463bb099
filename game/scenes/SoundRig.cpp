/*
 * Builds the sound object tree, a manager over two looping music sources and an effect parent,
 * then sorts the starting clips into those ready now and those still arriving.
 */
#include "scenes/SoundRig.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "sound/SoundManager.h"

void BuildSoundManager(engine::Scene& scene) {
  engine::SceneObject& root = scene.CreateObject("SoundManager");
  auto& manager = root.AddComponent<SoundManager>();
  auto& bgm = root.AddChild("BGM").AddComponent<engine::AudioSource>();
  bgm.loop = true;
  bgm.volume = 0.7f;
  auto& bgm2 = root.AddChild("BGM2").AddComponent<engine::AudioSource>();
  bgm2.loop = true;
  bgm2.volume = 0.7f;
  manager.asBGM = &bgm;
  manager.asBGM2 = &bgm2;
  manager.trSFXContents = &root.AddChild("SFXContents");
  auto& store = engine::Resources();
  for (const char* name :
       {"Bgm", "sfx-woosh", "sfx-complate", "sfx-failed2", "sfx-over", "sfx-finish", "sfx-click", "sfx-tick"}) {
    const std::string path = std::string("Sounds/") + name;
    // No clip is not yet a failure: one still arriving is queued by its path, and only the rest
    // log a warning.
    auto clip = store.LoadClip(path);
    if (clip)
      manager.audioClipList.push_back(clip);
    else if (store.Arriving(path))
      manager.comingClips.push_back(path);
    else
      engine::LogWarning(store.lastError());
  }
}
