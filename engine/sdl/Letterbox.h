#pragma once

#include "engine/core/Types.h"

namespace engine {

// Where the design frame lands in an output of `outputSize` pixels: as large as fits with the
// design aspect ratio kept, centred, on whole pixels; the rest are black bars.
RectF LetterboxRect(Vec2 outputSize);

// Maps a point in window coordinates to design coordinates through the letterbox. The window
// and its drawable may differ in size (high DPI). Points in the bars map outside the design
// frame; an empty output maps everything to the origin.
Vec2 WindowToDesign(Vec2 windowPoint, Vec2 windowSize, Vec2 drawableSize);

}  // namespace engine
