#pragma once

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

// The visible state of scene objects as JSON, for scripts and tests.
nlohmann::ordered_json DumpObject(const engine::SceneObject& object);
// Every loaded scene's root objects under one nameless root.
nlohmann::ordered_json DumpScenes(const engine::SceneManager& scenes);
