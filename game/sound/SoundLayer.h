#pragma once

#include <cstdint>

// Layers of sound effects, used as a bit set.
enum class SoundLayer : std::int32_t { Ingame = 1, UI = 16 };

constexpr std::int32_t operator*(SoundLayer layer) { return static_cast<std::int32_t>(layer); }
