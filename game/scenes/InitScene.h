#pragma once

#include "engine/core/Scene.h"

// The first scene: the start-up script, its regional notice, and the sound manager's rig.
void BuildInitScene(engine::Scene& scene);
