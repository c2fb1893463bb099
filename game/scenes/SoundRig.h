#pragma once

#include "engine/core/Scene.h"

// The sound manager's object with its two music sources, the effect parent and the clips it
// knows from the start. The first scene loaded carries it, so the lookup finds it set up.
void BuildSoundManager(engine::Scene& scene);
