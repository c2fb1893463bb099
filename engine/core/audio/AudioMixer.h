#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/AudioClip.h"
#include "engine/core/Object.h"

namespace engine {

class AudioSource;

// Software mixer: every playing sound is a voice that reads its clip at its own pitch.
// It runs on the main thread; the backend pulls mixed samples once per frame.
class AudioMixer {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kChannels = 2;

  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    Handle<AudioSource> source;  // mute, pitch and volume are read from it while it lives
    double position = 0;          // in clip frames
    float volumeScale = 1;
    bool loop = false;
    bool oneShot = false;
  };

  void Add(Voice voice) { voices_.push_back(std::move(voice)); }
  // Ends the source's main voice (not its one-shots).
  void StopMain(const AudioSource* source);
  bool IsPlayingMain(const AudioSource* source) const;
  // Ends every voice of the source, one-shots included.
  void StopAll(const AudioSource* source);
  int voiceCount() const { return static_cast<int>(voices_.size()); }

  // Mixes `frames` stereo frames into `out` (interleaved, 2 * frames samples) and advances.
  void Mix(std::int16_t* out, int frames);
  // Advances without producing sound (no device).
  void Advance(int frames);

 private:
  void Render(std::int16_t* out, int frames);
  std::vector<Voice> voices_;
  std::vector<float> accumulator_;
};

}  // namespace engine
