#pragma once

#include <filesystem>

// The margins of a shape that must not stretch, in its pixels.
struct Borders {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// Margins that hold a corner of `radius` whole, anti-aliased fringe included.
Borders bordersForCorner(float radius);

// Writes the borders the engine reads beside `png` ("name.png" gets "name.borders.json");
// throws std::runtime_error on failure.
void writeBorders(const std::filesystem::path& png, Borders b);
