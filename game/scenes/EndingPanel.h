#pragma once

#include "engine/core/SceneObject.h"

class EndingPanelScript;

// The ending's full-screen page: a heading, a row per chapter (its five pictures, its
// character's name and closing line), and Close. Portrait screens stack the rows in one
// column, landscape ones in two.
EndingPanelScript& BuildEndingPanel(engine::SceneObject& canvas);
