#pragma once

#include <string>

#include "engine/core/ui/Widgets.h"

namespace gameui {

// Puts the picture at `path` on `image` when `wanted`, else lets it go. A picture still on its
// way (a browser page brings it after start) shows a calm tile with the download sign in its
// place until it comes; false then. The image's object is left as active as the caller made it.
// A backdrop (`withSign` false) is hidden instead, the screen's own colour showing.
bool ShowPicture(engine::Image& image, const std::string& path, bool wanted = true, bool withSign = true);

}  // namespace gameui
