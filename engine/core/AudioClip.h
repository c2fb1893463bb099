#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Decoded sound: interleaved 16-bit PCM.
class AudioClip {
 public:
  AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  const std::vector<std::int16_t>& samples() const { return samples_; }
  std::size_t frameCount() const { return channels_ > 0 ? samples_.size() / channels_ : 0; }
  float lengthSeconds() const { return sampleRate_ > 0 ? static_cast<float>(frameCount()) / sampleRate_ : 0.f; }

 private:
  std::string name_;
  int sampleRate_;
  int channels_;
  std::vector<std::int16_t> samples_;
};

}  // namespace engine
