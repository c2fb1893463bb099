#pragma once

#include <mutex>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeName.h"
#include "frame/Debug.h"

// Base of the scene-independent managers: one instance per type, found in the loaded scenes
// or created on first use, kept across scene changes.
template <class T>
class MonoSingleton : public engine::Component {
 public:
  // The instance; none while the game clock is stopped and no instance exists yet.
  static T* i() {
    if (T* live = _instance.get()) return live;
    auto& engine = engine::Engine::Current();
    if (engine.time().timeScale() == 0) return _instance.get();
    auto& scenes = engine.scenes();
    _instance = scenes.template FindObjectOfType<T>();
    if (!_instance && engine.time().timeScale() != 0) {
      std::lock_guard<std::mutex> guard(_lock);
      const std::string name = engine::ShortTypeName<T>();
      engine::SceneObject* object = scenes.FindObject(name);
      if (!object) object = &scenes.CreateObject(name);
      T& component = object->AddComponent<T>();
      _instance = &component;
      scenes.KeepAcrossScenes(component.object());
    }
    return _instance.get();
  }

  virtual void Initalize() = 0;
  virtual void Reset() = 0;

 protected:
  // A second component of the same type, wherever it comes from, loses its whole object.
  void OnCreate() override {
    auto& scenes = engine::Scenes();
    if (!_instance) {
      _instance = static_cast<T*>(this);
      scenes.KeepAcrossScenes(object());
    } else {
      scenes.Destroy(object());
    }
    Debug::Log("MonoSingleton " + engine::ShortTypeName<T>());
  }

 private:
  inline static engine::Handle<T> _instance;
  inline static std::mutex _lock;
};
