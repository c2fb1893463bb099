#pragma once

#include <filesystem>
#include <vector>

// The sizes of the application icon, as the desktop's hicolor theme takes them.
const std::vector<int>& appIconSizes();

// Icons/veyrin-N.png for each size: two overlapping cards, the game's card back behind a face
// with a heart, on a clear background.
void generateAppIcon(const std::filesystem::path& out);
