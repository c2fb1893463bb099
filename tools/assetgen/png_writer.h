#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

class Image;

// Writes 8-bit RGBA; throws std::runtime_error on failure.
void writePng(const std::filesystem::path& path, int w, int h, const std::vector<uint8_t>& rgba);
void writePng(const std::filesystem::path& path, const Image& img, bool dither = true);
