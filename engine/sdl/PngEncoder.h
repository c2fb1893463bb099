#pragma once

#include <optional>
#include <string>

#include "engine/core/Graphics.h"

namespace engine {

// Encodes an RGBA bitmap as a PNG file's bytes, built for speed over size: screenshots and
// saved pictures are written while the player waits. zlib's fastest level over the "up"
// filter (one subtraction a byte) costs a fifth to a tenth of libpng's defaults for files
// about a tenth larger; a bitmap whose every pixel is opaque is written without its alpha,
// a quarter less to compress, and reads back the same. Safe to call from any thread: nothing
// is shared between calls. Nothing, with the fault in `error`, on failure.
std::optional<std::string> EncodePng(const Bitmap& bitmap, std::string* error);

}  // namespace engine
