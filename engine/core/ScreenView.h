#pragma once

#include "engine/core/Types.h"

namespace engine {

// The part of design space a screen of `screenPixels` shows. The 720 x 1280 design is fitted
// whole inside the screen and the view grows along the screen's longer axis, so a screen of
// another ratio shows more of the scene around the design instead of black bars (backgrounds
// grown past the design edges fill it). Whole design pixels, centred on the design; the
// growth stops at 2560 design pixels on either axis, and an empty screen shows the design.
RectI VisibleDesignRect(Vec2 screenPixels);

}  // namespace engine
