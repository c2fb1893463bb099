#pragma once

namespace engine {

class AssetPackages;

// Names the page's later asset packages (those it brings after the title's) to `packages`,
// as the page lists them, and lets the game ask the page for one of them next. A list the page
// cannot give is logged and leaves nothing coming: every file then counts as there or missing.
void RegisterWebPackages(AssetPackages& packages);

}  // namespace engine
