#pragma once

#include "engine/core/SceneObject.h"

class BasePanelScript;
class HowToPlayPanelScript;

// The "HowToPlay" page under `parent` (over the settings), its back key returning to `parentPanel`.
HowToPlayPanelScript& BuildHowToPlayPage(engine::SceneObject& parent, BasePanelScript* parentPanel);
