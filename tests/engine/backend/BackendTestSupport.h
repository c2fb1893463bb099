/*
 * Prepares inputs for backend tests and checks the bitmaps they yield. Font and file helpers fill
 * a directory on disk, while the bitmap helpers build a flat-coloured image, compare single
 * pixels, or measure the extent of bright pixels. The functions share no mutable state, and
 * results come back as values, so a test decides how to report a failure.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Graphics.h"
#include "engine/core/Log.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace backend_test {

inline const std::filesystem::path kSystemFontDir = "/usr/share/fonts/truetype/dejavu";

using testing_support::LogCapture;
using testing_support::TempDir;

// Makes `assetDir`/Fonts hold the named system DejaVu fonts; returns an empty string or why not.
inline std::string LinkSystemFonts(const std::filesystem::path& assetDir,
                                   const std::vector<std::string>& names = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
  // This overload throws on failure; only placement errors below come back as text.
  std::filesystem::create_directories(assetDir / "Fonts");
  for (const std::string& name : names) {
    std::filesystem::path source = kSystemFontDir / name;
    if (!std::filesystem::exists(source)) return "expected the system font " + source.string() + ", got none";
    std::error_code ec;
    std::filesystem::create_symlink(source, assetDir / "Fonts" / name, ec);
    // Falls back to a copy where links are refused. The call resets ec on success, so the next
    // check judges the last attempt. A name already present in Fonts fails both ways.
    if (ec) std::filesystem::copy_file(source, assetDir / "Fonts" / name, ec);
    if (ec) return "cannot place " + name + ": " + ec.message();
  }
  return {};
}

inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream closes at the end of this statement, so the bytes are readable on return.
  // Existing content is replaced.
  std::ofstream(file, std::ios::binary) << bytes;
}

using Rgba = std::array<int, 4>;

inline std::string RgbaText(const Rgba& c) {
  return "(" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," +
         std::to_string(c[3]) + ")";
}

inline Rgba PixelAt(const engine::Bitmap& bitmap, int x, int y) {
  const std::uint8_t* p = bitmap.At(x, y);
  return {p[0], p[1], p[2], p[3]};
}

// Every channel within `tolerance` of the expected value.
inline ::testing::AssertionResult PixelNear(const engine::Bitmap& bitmap, int x, int y, Rgba expected,
                                            int tolerance = 0) {
  // Channels are widened to int, so differences can be negative: with tolerance 3, 200 against 203
  // passes and 204 fails.
  Rgba got = PixelAt(bitmap, x, y);
  for (int i = 0; i < 4; ++i) {
    if (std::abs(got[i] - expected[i]) > tolerance) {
      return ::testing::AssertionFailure() << "at (" << x << "," << y << ") expected " << RgbaText(expected) << " (±"
                                           << tolerance << "), got " << RgbaText(got);
    }
  }
  return ::testing::AssertionSuccess();
}

inline engine::Bitmap SolidBitmap(int w, int h, Rgba c) {
  engine::Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int i = 0; i < 4; ++i) b.At(x, y)[i] = static_cast<std::uint8_t>(c[i]);
  return b;
}

// Pixels of text drawn white on black, and where they lie.
struct Ink {
  int count = 0;
  // Inverted start values let the first hit set all four bounds. Bounds are inclusive: columns 3
  // to 7 give a width of 7 - 3 + 1 = 5.
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};

inline Ink InkOf(const engine::Bitmap& frame) {
  Ink ink;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      // Only the first channel is tested, which suffices for white on black; antialiased edges
      // below 128 don't count. At width 10, pixel (3,2) starts at byte (2 * 10 + 3) * 4 = 92.
      if (frame.pixels[(static_cast<std::size_t>(y) * frame.width + x) * 4] < 128) continue;
      ++ink.count;
      ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
    }
  // Without ink, count is 0 and the bounds keep their start values, so check count first.
  return ink;
}

}  // namespace backend_test
