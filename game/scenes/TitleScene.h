#pragma once

#include "engine/core/Scene.h"

// The title: the game's name over an illustration, and a start control covering the screen.
void BuildTitleScene(engine::Scene& scene);

// The picture behind the title, for the scene before it to start reading while it is shown.
extern const char* const kTitleBackdrop;
