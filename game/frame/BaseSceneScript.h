#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// Base of a scene's script: publishes the script of the scene loaded last as `i`.
template <class T>
class BaseSceneScript : public engine::Component {
 public:
  static T* i() { return _i.get(); }

 protected:
  void OnCreate() override {
    if (_i) _i = nullptr;
    _i = static_cast<T*>(this);
  }

 private:
  inline static engine::Handle<T> _i;
};
