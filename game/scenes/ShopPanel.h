#pragma once

#include "engine/core/SceneObject.h"

class ShopPanelScript;

// The shop's dialog: the card backs in a grid, a line on the one in use, and Close.
ShopPanelScript& BuildShopPanel(engine::SceneObject& canvas);
