#pragma once

#include <filesystem>
#include <vector>

constexpr int kSampleRate = 44100;

// Mono 16-bit PCM; samples are clamped to [-1, 1]. Throws std::runtime_error on failure.
void writeWav(const std::filesystem::path& path, const std::vector<float>& samples);
