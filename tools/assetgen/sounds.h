#pragma once

#include <filesystem>

// Background music and sound effects in Sounds/ (mono 16-bit 44.1 kHz WAV).
void generateSounds(const std::filesystem::path& out);
