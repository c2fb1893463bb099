/*
 * Plays music on two sources and each effect on a source of its own, looking clips up by name in
 * audioCollect, which OnStart fills and later plays and arrivals extend. Music mute acts on the
 * sources, so a muted track keeps running unheard, while effect mute and the layer bits are tested
 * before an effect starts. sfxPlayInfo links PlaySFX to OnFrame: an entry blocks unforced repeats
 * of that name until the frame countdown drops it.
 */
#include "sound/SoundManager.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "sound/NewtonMethod.h"

namespace {
const char* kBgmMuteKey = "BgmMute";
const char* kSfxMuteKey = "SfxMute";
}  // namespace

bool SoundManager::IsBgmMute() const { return engine::PlayerPrefs().GetInt(kBgmMuteKey, 0) != 0; }

bool SoundManager::IsSfxMute() const { return engine::PlayerPrefs().GetInt(kSfxMuteKey, 0) != 0; }

void SoundManager::SetMusicMute(bool flag) {
  if (auto* a = asBGM.get()) a->mute = flag;
  if (auto* b = asBGM2.get()) b->mute = flag;
}

void SoundManager::SetBgmMute(bool flag) {
  engine::PlayerPrefs().SetInt(kBgmMuteKey, flag ? 1 : 0);
  SetMusicMute(flag);
}

void SoundManager::SetSfxMute(bool flag) { engine::PlayerPrefs().SetInt(kSfxMuteKey, flag ? 1 : 0); }

bool SoundManager::CanPlaySFX(SoundLayer soundlayer) const { return !IsSfxMute() && (soundLayer & *soundlayer) != 0; }

void SoundManager::SetLayer(SoundLayer layer) {
  if (IsSfxMute() || (soundLayer & *layer) == 0) soundLayer |= *layer;
}

void SoundManager::maskLayer(SoundLayer layer) {
  if (IsSfxMute()) return;
  // The bit test makes the XOR a clear and never a set: with both layers on, 17 ^ 16 = 1 leaves
  // Ingame.
  if ((soundLayer & *layer) != 0) soundLayer ^= *layer;
}

void SoundManager::OnStart() {
  audioCollect.clear();
  // A later clip of the same name replaces an earlier one here, whereas the try_emplace calls
  // elsewhere keep the first.
  for (auto& clip : audioClipList)
    if (clip) audioCollect[clip->name()] = clip;
  SetMusicMute(IsBgmMute());
}

void SoundManager::PlayBGM(std::shared_ptr<const engine::AudioClip> ac) {
  auto* source = asBGM.get();
  if (!ac || !source) return;
  // Compared by name, so asking again for the current track doesn't start it over.
  if (source->clip && source->clip->name() == ac->name()) return;
  source->Stop();
  source->clip = ac;
  source->Play();
  audioCollect.try_emplace(ac->name(), ac);
}

// A name not yet collected is kept, the latest such request winning, until TakeArrivedClips loads
// a clip that bears it.
void SoundManager::PlayBGM(const std::string& acName) {
  if (auto it = audioCollect.find(acName); it != audioCollect.end())
    PlayBGM(it->second);
  else
    wantedBgm_ = acName;
}

void SoundManager::PlayBGM() {
  if (IsBgmMute()) return;
  SetMusicMute(false);
}

// Silences both channels without touching the saved setting, so PlayBGM() can make them heard
// again.
void SoundManager::StopBgm() { SetMusicMute(true); }

void SoundManager::PlayBGM2(std::shared_ptr<const engine::AudioClip> ac) {
  if (IsBgmMute() || !ac) return;
  if (auto* second = asBGM2.get()) {
    second->Stop();
    second->clip = ac;
    second->Play();
  }
  // The main source keeps its clip, which lets StopBGM2 play it again.
  if (auto* main = asBGM.get()) main->Stop();
  audioCollect.try_emplace(ac->name(), ac);
}

void SoundManager::PlayBGM2(const std::string& acName) {
  if (auto it = audioCollect.find(acName); it != audioCollect.end()) PlayBGM2(it->second);
}

void SoundManager::StopBGM2() {
  if (auto* second = asBGM2.get()) second->Stop();
  if (IsBgmMute()) return;
  if (auto* main = asBGM.get()) main->Play();
}

std::shared_ptr<const engine::AudioClip> SoundManager::GetBGMClip() const {
  auto* source = asBGM.get();
  return source ? source->clip : nullptr;
}

void SoundManager::PlaySFX(const std::string& acName, SoundLayer soundlayer, float pitch, bool forcePlay) {
  if (IsSfxMute() || !CanPlaySFX(soundlayer)) return;
  auto clip = audioCollect.find(acName);
  if (clip == audioCollect.end()) return;
  auto source = sfxObjects.find(acName);
  if (source == sfxObjects.end() || !source->second) {
    PlaySFX(clip->second, soundlayer, pitch, forcePlay);
    return;
  }
  if (sfxPlayInfo.count(acName) && !forcePlay) return;
  sfxPlayInfo[acName] = clip->second->lengthSeconds();
  // The count includes this effect, so alone it plays at 1 - 1/20 = 0.95, and with four other
  // names at 0.75.
  const float n = static_cast<float>(sfxPlayInfo.size());
  source->second->pitch = pitch;
  source->second->PlayOneShot(clip->second, 1 - n / 20);
}

void SoundManager::PlaySFX(std::shared_ptr<const engine::AudioClip> ac, SoundLayer soundlayer, float pitch,
                           bool forcePlay) {
  if (!ac || IsSfxMute() || !CanPlaySFX(soundlayer)) return;
  const std::string& name = ac->name();
  if (sfxPlayInfo.count(name) && !forcePlay) return;
  engine::AudioSource* source = nullptr;
  if (auto it = sfxObjects.find(name); it != sfxObjects.end()) source = it->second.get();
  if (!source) {
    // A manager made by the lookup has no effect parent; its own object serves.
    engine::SceneObject* parent = trSFXContents.get();
    engine::SceneObject& holder = (parent ? *parent : object()).AddChild(name);
    source = &holder.AddComponent<engine::AudioSource>();
    audioCollect.try_emplace(name, ac);
    sfxObjects[name] = source;
  }
  sfxPlayInfo[name] = ac->lengthSeconds();
  source->pitch = pitch;
  source->PlayOneShot(ac, 0.5f);
}

void SoundManager::TakeArrivedClips() {
  auto& store = engine::Resources();
  if (store.packages().arrivals() == seenArrivals_) return;
  seenArrivals_ = store.packages().arrivals();
  // Returning true drops the path. One still arriving stays; a failed load is dropped too, so it
  // is logged once.
  std::erase_if(comingClips, [&](const std::string& path) {
    if (store.Arriving(path)) return false;
    auto clip = store.LoadClip(path);
    if (!clip) {
      engine::LogWarning(store.lastError());
      return true;
    }
    audioCollect.try_emplace(clip->name(), clip);
    if (clip->name() == wantedBgm_) {
      wantedBgm_.clear();
      PlayBGM(clip);
    }
    return true;
  });
}

void SoundManager::OnFrame() {
  // This comes before the early return, or clips would not be taken in while no effect is counting
  // down.
  if (!comingClips.empty()) TakeArrivedClips();
  if (sfxPlayInfo.empty()) return;
  const float frame = engine::GameTime().smoothDeltaTime();
  std::map<std::string, float> next;
  for (auto& [name, left] : sfxPlayInfo) {
    float remaining = left - frame;
    // Entries go at half a second left, so a 1.2 second clip may repeat after about 0.7 seconds,
    // and one of 0.5 or less after the next frame.
    if (remaining > 0.5f) next.emplace(name, remaining);
  }
  sfxPlayInfo = std::move(next);
}

// Solves initVolume * (1 + p + ... + p^(n-1)) = 1 as a root of f, with derive as its derivative.
// For 0.5 and 3 terms p is about 0.618: 0.5 + 0.309 + 0.191 = 1. The start of 0.9 keeps off p = 1,
// where both divide by zero.
float SoundManager::calcAttenuateRate(float initVolume, int maxSENum) const {
  const float n = static_cast<float>(maxSENum);
  auto f = [n, initVolume](float p) { return (1 - std::pow(p, n)) / (1 - p) - 1 / initVolume; };
  auto derive = [n](float p) { return (1 - std::pow(p, n)) / ((1 - p) * (1 - p)) - n * std::pow(p, n - 1) / (1 - p); };
  return NewtonMethod::run(f, derive, 0.9f, 100);
}

void SoundManager::Dump(nlohmann::ordered_json& out) const {
  out["soundLayer"] = soundLayer;
  out["bgmMute"] = IsBgmMute();
  out["sfxMute"] = IsSfxMute();
  nlohmann::ordered_json playing = nlohmann::ordered_json::object();
  for (auto& [name, left] : sfxPlayInfo) playing[name] = left;
  out["sfxPlayInfo"] = playing;
}
