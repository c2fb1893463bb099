#pragma once

#include "engine/core/SceneObject.h"

class MainPanelScript;

// The stage selection panel "Main" (the lobby) under `canvas`: the chapter header, three
// chapter cards with paging, the chapter's stage list, the start button and the shop, gallery
// and settings buttons.
MainPanelScript& BuildMainPanel(engine::SceneObject& canvas);
