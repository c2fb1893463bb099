#pragma once

#include "engine/core/Types.h"

namespace engine {

// Where a frame of `frameSize` lands in an output of `outputSize` pixels: as large as fits
// with its aspect ratio kept, centred, on whole pixels; the rest are black bars.
RectF LetterboxRect(Vec2 outputSize, Vec2 frameSize = {kDesignWidth, kDesignHeight});

// Where the view (VisibleDesignRect of the drawable) lands in the drawable: letterboxed when the
// view stopped growing, stretched over the whole drawable when it is within 1 % of it (so a
// window a pixel off the design's ratio shows no hairline bar).
RectF ViewOnScreen(Vec2 drawableSize, RectI view);

// Maps a point in window coordinates to design coordinates through the visible part of design
// space (VisibleDesignRect) shown in the drawable. The window and its drawable may differ in
// size (high DPI). Points beside the design map outside it; an empty output maps everything
// to the origin.
Vec2 WindowToDesign(Vec2 windowPoint, Vec2 windowSize, Vec2 drawableSize);

}  // namespace engine
