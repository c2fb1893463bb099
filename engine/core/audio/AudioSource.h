// Ours rather than a library's: see AudioMixer.h.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "engine/core/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

// Plays clips through the engine's mixer. Each request is also kept in a short record of
// what was asked (clip, volume, pitch, mute), which tests and the script's dump read.
class AudioSource : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;
  bool mute = false;
  bool loop = false;
  float pitch = 1;
  float volume = 1;

  void Play();
  void Stop();
  // Plays `oneShot` once over whatever the source is playing, at `volumeScale` times its volume.
  void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1);
  bool isPlaying() const;

  struct Request {
    std::string clip;
    std::string kind;  // "play", "oneShot" or "stop"
    float volume;
    float pitch;
    bool mute;
    double time;
  };
  const std::deque<Request>& requests() const { return requests_; }
  void Dump(nlohmann::ordered_json& out) const override;

 protected:
  void OnHide() override;
  void OnDestroy() override;

 private:
  void Record(const std::string& clipName, const char* kind, float volumeScale);
  std::deque<Request> requests_;
};

}  // namespace engine
