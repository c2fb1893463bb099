#pragma once

#include "engine/core/SceneObject.h"

namespace engine {

// The first shown component of type T on `object` or above it: what a pointer at the object
// reaches (a tap on a caption clicks the button it sits on).
template <class T>
T* FindUp(SceneObject* object) {
  for (SceneObject* o = object; o; o = o->parent())
    if (T* t = o->GetComponent<T>(); t && t->isActiveAndEnabled()) return t;
  return nullptr;
}

}  // namespace engine
