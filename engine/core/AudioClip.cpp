#include "engine/core/AudioClip.h"

#include <utility>

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {}

}  // namespace engine
