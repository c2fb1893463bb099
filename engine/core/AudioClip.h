#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Where a streamed clip's frames come from: read by position, so that any number of voices can
// play the same clip, each at its own place.
class AudioStream {
 public:
  virtual ~AudioStream() = default;
  // Reads up to `frames` frames from frame `first` into `out` (interleaved, the clip's channels
  // to a frame). Returns how many were read: fewer past the end or when the read fails.
  virtual std::size_t Read(std::size_t first, std::int16_t* out, std::size_t frames) const = 0;
};

// Sound: interleaved 16-bit PCM, held decoded whole, or read from a stream as it plays.
class AudioClip {
 public:
  AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);
  AudioClip(std::string name, int sampleRate, int channels, std::size_t frames,
            std::shared_ptr<const AudioStream> stream);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  // Empty for a streamed clip.
  const std::vector<std::int16_t>& samples() const { return samples_; }
  // Null for a clip held whole.
  const AudioStream* stream() const { return stream_.get(); }
  std::size_t frameCount() const { return frames_; }
  float lengthSeconds() const { return sampleRate_ > 0 ? static_cast<float>(frames_) / sampleRate_ : 0.f; }

 private:
  std::string name_;
  int sampleRate_;
  int channels_;
  std::vector<std::int16_t> samples_;
  std::shared_ptr<const AudioStream> stream_;
  std::size_t frames_;
};

}  // namespace engine
