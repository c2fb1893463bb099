#pragma once

#include <string>

#include "engine/core/ui/Widgets.h"

namespace gameui {

// Puts the picture at `path` on `image` when `wanted`, else lets it go. A picture still on its
// way (a browser page brings it after start) shows a calm tile with the download sign in its
// place until it comes; false then. The image's object is left as active as the caller made it.
// A backdrop (`withSign` false) is hidden instead, the screen's own colour showing.
bool ShowPicture(engine::Image& image, const std::string& path, bool wanted = true, bool withSign = true);
// The same with the picture shrunk to fit `maxWidth` x `maxHeight` pixels (by halvings), for one
// drawn far smaller than its file: only the shrunk copy stays in memory.
bool ShowShrunkPicture(engine::Image& image, const std::string& path, int maxWidth, int maxHeight, bool wanted = true);

}  // namespace gameui
