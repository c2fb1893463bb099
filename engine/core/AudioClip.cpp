/*
 * Builds a clip from whole samples or a stream, fixing its frame count at construction.
 */
#include "engine/core/AudioClip.h"

#include <utility>

namespace engine {

// frames_ is declared after samples_, so it counts the moved-in data; 7 stereo samples give 3
// frames.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      samples_(std::move(samples)),
      frames_(channels_ > 0 ? samples_.size() / static_cast<std::size_t>(channels_) : 0) {}

// Without a stream the given count becomes 0; stream_ is tested because the parameter is already
// moved from.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::size_t frames,
                     std::shared_ptr<const AudioStream> stream)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      stream_(std::move(stream)),
      frames_(stream_ && channels_ > 0 ? frames : 0) {}

}  // namespace engine
