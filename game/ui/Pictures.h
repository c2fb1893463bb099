#pragma once

#include <string>

#include "engine/core/ui/Widgets.h"

namespace gameui {

// Puts the picture at `path` on `image` when `wanted`, else lets it go. A picture still on its
// way (a browser page brings it after start) leaves the image hidden rather than filled with its
// colour, so the card or frame under it stands in for it until it comes; false then.
bool ShowPicture(engine::Image& image, const std::string& path, bool wanted = true);

}  // namespace gameui
