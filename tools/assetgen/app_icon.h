#pragma once

#include <filesystem>
#include <vector>

// The sizes of the application icon, as the desktop's hicolor theme takes them.
const std::vector<int>& appIconSizes();

// Icons/veyrin-N.png for each size: two overlapping cards, the game's card back behind a face
// with a heart, on a clear background.
void generateAppIcon(const std::filesystem::path& out);

// The art of a maskable icon lies within this fraction of its side from the centre.
inline constexpr float kMaskableSafeRadius = 0.4f;

// The browser page's icons, in `out`: veyrin-32, -192 and -512.png as the desktop's (clear
// around the cards); veyrin-maskable-192 and -512.png with the cards inside the maskable safe
// circle; veyrin-apple-touch-180.png. The last three are opaque, on the screens' night blue.
void generateWebIcons(const std::filesystem::path& out);
