/*
 * Turns play and stop requests into voices of the engine's mixer and logs each request. The source
 * holds no playback state: whether it plays is asked of the mixer. A source has one main voice,
 * replaced by Play, and any number of one-shots beside it; hiding or destroying the source ends
 * them all, without a log entry.
 */
#include "engine/core/audio/AudioSource.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/audio/AudioMixer.h"

namespace engine {

namespace {
constexpr std::size_t kKeptRequests = 32;
}

void AudioSource::Record(const std::string& clipName, const char* kind, float volumeScale) {
  // The logged volume is the product: a source at 0.5 with a scale of 0.5 logs 0.25.
  requests_.push_back({clipName, kind, volume * volumeScale, pitch, mute, GameTime().time()});
  if (requests_.size() > kKeptRequests) requests_.pop_front();
}

void AudioSource::Play() {
  auto& mixer = Engine::Current().mixer();
  mixer.StopMain(this);
  // Logged even without a clip, under an empty name; by then the old main voice has already ended.
  Record(clip ? clip->name() : "", "play", 1);
  if (!clip) return;
  mixer.Add({clip, Handle<AudioSource>(this), 0, 1, loop, false});
}

void AudioSource::Stop() {
  Engine::Current().mixer().StopMain(this);
  Record(clip ? clip->name() : "", "stop", 1);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
  if (!oneShot) return;
  // The name is read before the clip is moved into the voice below.
  Record(oneShot->name(), "oneShot", volumeScale);
  Engine::Current().mixer().Add({std::move(oneShot), Handle<AudioSource>(this), 0, volumeScale, false, true});
}

bool AudioSource::isPlaying() const { return Engine::Current().mixer().IsPlayingMain(this); }

void AudioSource::OnHide() { Engine::Current().mixer().StopAll(this); }

void AudioSource::OnDestroy() { Engine::Current().mixer().StopAll(this); }

void AudioSource::Dump(nlohmann::ordered_json& out) const {
  out["clip"] = clip ? nlohmann::ordered_json(clip->name()) : nlohmann::ordered_json(nullptr);
  out["isPlaying"] = isPlaying();
  out["mute"] = mute;
  out["loop"] = loop;
  out["pitch"] = pitch;
  out["volume"] = volume;
  nlohmann::ordered_json played = nlohmann::ordered_json::array();
  for (auto& r : requests_)
    played.push_back({{"clip", r.clip},
                      {"kind", r.kind},
                      {"volume", r.volume},
                      {"pitch", r.pitch},
                      {"mute", r.mute},
                      {"time", r.time}});
  out["played"] = played;
}

}  // namespace engine
