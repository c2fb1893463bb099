// Ours: mixed on the main thread, a frame at a time, so headless runs and tests hear exactly each frame.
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
  // Length of the fades of MixAfterSkip and MixFadingIn: about 5.8 ms, short enough not to be
  // heard as a fade, long enough that the cut is not heard as a click.
  static constexpr int kFadeFrames = 256;

  // Frames of a streamed clip read at a time, into the voice's own block: about 0.19 s at
  // 44.1 kHz, 16 KB of mono, so the music costs a read every few frames, never its whole file.
  static constexpr std::size_t kStreamBlockFrames = 8192;

  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    Handle<AudioSource> source;  // mute, pitch and volume are read from it while it lives
    double position = 0;         // in clip frames
    float volumeScale = 1;
    bool loop = false;
    bool oneShot = false;
  };

  void Add(Voice voice) { voices_.push_back({std::move(voice), {}}); }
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
  // Skips `skipFrames` of time, then mixes `frames` into `out`, fading across the cut so that
  // the jump in the sound is not heard (the backend's catch-up after a long frame).
  // The first min(kFadeFrames, frames) frames crossfade from the sound that would have gone
  // on at the cut into the sound after it. Time and voices advance exactly as with
  // Advance(skipFrames) then Mix(out, frames): sounds end on time, and one that ends inside
  // the skip is gone. With no skip it is Mix, sample for sample; with no frames, Advance.
  // Meant for sound that follows what the device is still playing; after the device ran dry,
  // Advance(skipFrames) then MixFadingIn instead.
  void MixAfterSkip(std::int16_t* out, int frames, int skipFrames);
  // Mixes `frames` into `out` like Mix, ramping up from silence over the first
  // min(kFadeFrames, frames) frames: for a device that ran dry (or is starting), so that the
  // sound does not set in with a click. Advances exactly as Mix does.
  void MixFadingIn(std::int16_t* out, int frames);

 private:
  // The frames of a streamed clip that a voice read last, from `first` on.
  struct StreamBlock {
    std::vector<std::int16_t> samples;
    std::size_t first = 0;
    std::size_t frames = 0;
  };
  struct Playing {
    Voice voice;
    StreamBlock block;  // for a streamed clip
  };

  void Render(std::int16_t* out, int frames);
  // Adds `frames` of every voice into `mix` (interleaved; none when null) and advances the
  // voices; the ended ones are removed.
  static void RenderVoices(std::vector<Playing>& voices, float* mix, int frames);
  // The samples of frame `frame` of the voice's clip, read into its block first when streamed.
  static const std::int16_t* FrameOf(Playing& playing, std::size_t frame);
  // Soft limits the mixed sound into 16 bits.
  static void Limit(const float* mix, std::int16_t* out, int frames);
  // Weight of the fading-out side at `frame` of a fade of `fadeFrames`, from 1 down to 0.
  static float FadeOutWeight(int frame, int fadeFrames);
  std::vector<Playing> voices_;
  std::vector<float> accumulator_;
  // Scratch for MixAfterSkip: the voices and sound running on past the cut.
  std::vector<Playing> fadeVoices_;
  std::vector<float> tail_;
};

}  // namespace engine
