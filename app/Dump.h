#pragma once

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

// The object of the button holding the keyboard focus, marked `"focused": true` in a dump,
// with `"focusRing"` telling whether its ring shows.
struct DumpFocus {
  const engine::SceneObject* object = nullptr;
  bool ringShown = false;
};

// The visible state of scene objects as JSON, for scripts and tests.
nlohmann::ordered_json DumpObject(const engine::SceneObject& object, const DumpFocus& focus = {});
// Every loaded scene's root objects under one nameless root.
nlohmann::ordered_json DumpScenes(const engine::SceneManager& scenes, const DumpFocus& focus = {});
