#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/audio/AudioSource.h"
#include "frame/MonoSingleton.h"
#include "sound/SoundLayer.h"

// All of the game's audio: two music channels and the effects, addressed by clip name.
class SoundManager : public MonoSingleton<SoundManager> {
 public:
  engine::Handle<engine::AudioSource> asBGM;
  engine::Handle<engine::AudioSource> asBGM2;
  engine::Handle<engine::SceneObject> trSFXContents;
  std::vector<std::shared_ptr<const engine::AudioClip>> audioClipList;
  std::int32_t soundLayer = *SoundLayer::Ingame | *SoundLayer::UI;
  std::map<std::string, std::shared_ptr<const engine::AudioClip>> audioCollect;
  std::map<std::string, engine::Handle<engine::AudioSource>> sfxObjects;
  std::map<std::string, float> sfxPlayInfo;
  // The clips' resource paths still on their way at start (a browser page brings the music
  // after the title); each is added as it arrives, and music asked for meanwhile starts then.
  std::vector<std::string> comingClips;

  void Initalize() override {}
  void Reset() override {}

  bool IsBgmMute() const;
  bool IsSfxMute() const;
  void SetBgmMute(bool flag);
  void SetSfxMute(bool flag);
  bool CanPlaySFX(SoundLayer soundlayer) const;
  void SetLayer(SoundLayer layer);
  void maskLayer(SoundLayer layer);

  void PlayBGM(std::shared_ptr<const engine::AudioClip> ac);
  void PlayBGM(const std::string& acName);
  void PlayBGM();
  void StopBgm();
  void PlayBGM2(std::shared_ptr<const engine::AudioClip> ac);
  void PlayBGM2(const std::string& acName);
  void StopBGM2();
  std::shared_ptr<const engine::AudioClip> GetBGMClip() const;

  void PlaySFX(const std::string& acName, SoundLayer soundlayer, float pitch, bool forcePlay);
  void PlaySFX(std::shared_ptr<const engine::AudioClip> ac, SoundLayer soundlayer, float pitch, bool forcePlay);

  // Ratio p of a geometric series of `maxSENum` terms starting at `initVolume` that sums to 1.
  float calcAttenuateRate(float initVolume, int maxSENum) const;

  void Dump(nlohmann::ordered_json& out) const override;

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  void TakeArrivedClips();
  std::string wantedBgm_;
  std::uint64_t seenArrivals_ = 0;
  void SetMusicMute(bool flag);
};
