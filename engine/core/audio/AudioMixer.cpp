#include "engine/core/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/audio/AudioSource.h"

namespace engine {

void AudioMixer::StopMain(const AudioSource* source) {
  std::erase_if(voices_, [&](const Voice& v) { return !v.oneShot && v.source.get() == source; });
}

void AudioMixer::StopAll(const AudioSource* source) {
  std::erase_if(voices_, [&](const Voice& v) { return v.source.get() == source; });
}

bool AudioMixer::IsPlayingMain(const AudioSource* source) const {
  return std::any_of(voices_.begin(), voices_.end(),
                     [&](const Voice& v) { return !v.oneShot && v.source.get() == source; });
}

void AudioMixer::Render(std::int16_t* out, int frames) {
  if (out) accumulator_.assign(static_cast<std::size_t>(frames) * kChannels, 0.f);
  for (Voice& voice : voices_) {
    const AudioSource* source = voice.source.get();
    if (!source || !voice.clip || voice.clip->frameCount() == 0) {
      voice.clip = nullptr;
      continue;
    }
    const AudioClip& clip = *voice.clip;
    const double step = static_cast<double>(clip.sampleRate()) / kSampleRate * std::max(0.01f, source->pitch);
    const double length = static_cast<double>(clip.frameCount());
    const float gain = source->mute ? 0.f : std::clamp(source->volume * voice.volumeScale, 0.f, 1.f);
    const auto& samples = clip.samples();
    const int channels = clip.channels();
    for (int f = 0; f < frames; ++f) {
      if (voice.position >= length) {
        if (!voice.loop) break;
        voice.position = std::fmod(voice.position, length);
      }
      if (out && gain > 0) {
        std::size_t i = static_cast<std::size_t>(voice.position);
        float left = samples[i * channels] / 32768.f;
        float right = channels == 2 ? samples[i * channels + 1] / 32768.f : left;
        accumulator_[f * 2] += left * gain;
        accumulator_[f * 2 + 1] += right * gain;
      }
      voice.position += step;
    }
    if (!voice.loop && voice.position >= length) voice.clip = nullptr;
  }
  std::erase_if(voices_, [](const Voice& v) { return !v.clip; });
  if (!out) return;
  for (std::size_t i = 0; i < accumulator_.size(); ++i) {
    // Soft limit so that many overlapping effects do not wrap around.
    float x = accumulator_[i];
    float y = x / (1.f + std::fabs(x) * 0.25f);
    out[i] = static_cast<std::int16_t>(std::clamp(y, -1.f, 1.f) * 32767.f);
  }
}

void AudioMixer::Mix(std::int16_t* out, int frames) { Render(out, frames); }

void AudioMixer::Advance(int frames) { Render(nullptr, frames); }

}  // namespace engine
