#include "engine/core/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/audio/AudioSource.h"

namespace engine {

void AudioMixer::StopMain(const AudioSource* source) {
  std::erase_if(voices_, [&](const Playing& p) { return !p.voice.oneShot && p.voice.source.get() == source; });
}

void AudioMixer::StopAll(const AudioSource* source) {
  std::erase_if(voices_, [&](const Playing& p) { return p.voice.source.get() == source; });
}

bool AudioMixer::IsPlayingMain(const AudioSource* source) const {
  return std::any_of(voices_.begin(), voices_.end(),
                     [&](const Playing& p) { return !p.voice.oneShot && p.voice.source.get() == source; });
}

const std::int16_t* AudioMixer::FrameOf(Playing& playing, std::size_t frame) {
  const AudioClip& clip = *playing.voice.clip;
  const auto channels = static_cast<std::size_t>(clip.channels());
  const AudioStream* stream = clip.stream();
  if (!stream) return &clip.samples()[frame * channels];
  StreamBlock& block = playing.block;
  if (frame < block.first || frame >= block.first + block.frames) {
    // Read here, on the main thread that mixes; the device is fed from the queue it fills.
    const std::size_t wanted = std::min(kStreamBlockFrames, clip.frameCount() - frame);
    block.samples.resize(kStreamBlockFrames * channels);
    const std::size_t got = stream->Read(frame, block.samples.data(), wanted);
    // What cannot be read plays silent, and is not asked for again at every sample.
    std::fill(block.samples.begin() + static_cast<std::ptrdiff_t>(got * channels), block.samples.end(), 0);
    block.first = frame;
    block.frames = wanted;
  }
  return &block.samples[(frame - block.first) * channels];
}

void AudioMixer::RenderVoices(std::vector<Playing>& voices, float* mix, int frames) {
  for (Playing& playing : voices) {
    Voice& voice = playing.voice;
    const AudioSource* source = voice.source.get();
    if (!source || !voice.clip || voice.clip->frameCount() == 0) {
      voice.clip = nullptr;
      continue;
    }
    const AudioClip& clip = *voice.clip;
    const double step = static_cast<double>(clip.sampleRate()) / kSampleRate * std::max(0.01f, source->pitch);
    const double length = static_cast<double>(clip.frameCount());
    const float gain = source->mute ? 0.f : std::clamp(source->volume * voice.volumeScale, 0.f, 1.f);
    const int channels = clip.channels();
    for (int f = 0; f < frames; ++f) {
      if (voice.position >= length) {
        if (!voice.loop) break;
        voice.position = std::fmod(voice.position, length);
      }
      if (mix && gain > 0) {
        const std::int16_t* sample = FrameOf(playing, static_cast<std::size_t>(voice.position));
        float left = sample[0] / 32768.f;
        float right = channels == 2 ? sample[1] / 32768.f : left;
        mix[f * 2] += left * gain;
        mix[f * 2 + 1] += right * gain;
      }
      voice.position += step;
    }
    if (!voice.loop && voice.position >= length) voice.clip = nullptr;
  }
  std::erase_if(voices, [](const Playing& p) { return !p.voice.clip; });
}

void AudioMixer::Limit(const float* mix, std::int16_t* out, int frames) {
  const std::size_t count = static_cast<std::size_t>(frames) * kChannels;
  for (std::size_t i = 0; i < count; ++i) {
    // Soft limit so that many overlapping effects do not wrap around.
    float x = mix[i];
    float y = x / (1.f + std::fabs(x) * 0.25f);
    out[i] = static_cast<std::int16_t>(std::clamp(y, -1.f, 1.f) * 32767.f);
  }
}

float AudioMixer::FadeOutWeight(int frame, int fadeFrames) {
  // Raised cosine from 1 to 0, sampled at the middle of each frame; with 1 minus it as the
  // fade-in, the two always sum to one, so that equal sound on both sides passes unchanged.
  constexpr double kPi = 3.14159265358979323846;
  return static_cast<float>(0.5 * (1.0 + std::cos(kPi * (frame + 0.5) / fadeFrames)));
}

void AudioMixer::Render(std::int16_t* out, int frames) {
  if (!out) {
    RenderVoices(voices_, nullptr, frames);
    return;
  }
  accumulator_.assign(static_cast<std::size_t>(frames) * kChannels, 0.f);
  RenderVoices(voices_, accumulator_.data(), frames);
  Limit(accumulator_.data(), out, frames);
}

void AudioMixer::Mix(std::int16_t* out, int frames) { Render(out, frames); }

void AudioMixer::Advance(int frames) { Render(nullptr, frames); }

void AudioMixer::MixAfterSkip(std::int16_t* out, int frames, int skipFrames) {
  frames = std::max(0, frames);
  skipFrames = std::max(0, skipFrames);
  const int fade = std::min(kFadeFrames, frames);
  if (skipFrames == 0 || fade == 0 || !out) {
    // Nothing is cut, or nothing is heard after the cut.
    Advance(skipFrames);
    Render(out, frames);
    return;
  }
  // The sound that would have gone on at the cut, rendered from copies of the voices so that
  // the voices themselves go through exactly the time that Advance and Mix would take them.
  fadeVoices_.assign(voices_.begin(), voices_.end());
  tail_.assign(static_cast<std::size_t>(fade) * kChannels, 0.f);
  RenderVoices(fadeVoices_, tail_.data(), fade);
  fadeVoices_.clear();  // holds no clips between calls

  Advance(skipFrames);
  accumulator_.assign(static_cast<std::size_t>(frames) * kChannels, 0.f);
  RenderVoices(voices_, accumulator_.data(), frames);
  // Crossfaded before the limiter, so that the fade is linear in the mixed sound.
  for (int f = 0; f < fade; ++f) {
    const float w = FadeOutWeight(f, fade);
    for (int c = 0; c < kChannels; ++c) {
      const std::size_t i = static_cast<std::size_t>(f) * kChannels + c;
      accumulator_[i] = tail_[i] * w + accumulator_[i] * (1.f - w);
    }
  }
  Limit(accumulator_.data(), out, frames);
}

void AudioMixer::MixFadingIn(std::int16_t* out, int frames) {
  frames = std::max(0, frames);
  if (!out) {
    Advance(frames);
    return;
  }
  accumulator_.assign(static_cast<std::size_t>(frames) * kChannels, 0.f);
  RenderVoices(voices_, accumulator_.data(), frames);
  const int fade = std::min(kFadeFrames, frames);
  for (int f = 0; f < fade; ++f) {
    const float g = 1.f - FadeOutWeight(f, fade);
    for (int c = 0; c < kChannels; ++c) accumulator_[static_cast<std::size_t>(f) * kChannels + c] *= g;
  }
  Limit(accumulator_.data(), out, frames);
}

}  // namespace engine
