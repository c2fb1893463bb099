#pragma once

#include "engine/core/SceneObject.h"

class SettingPanelScript;

// The settings panel: version line, music and effects switches, links and back.
SettingPanelScript& BuildSettingPanel(engine::SceneObject& canvas);
