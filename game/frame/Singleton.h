#pragma once

#include <memory>

// A plain (non-component) single instance, made on first use.
template <class T>
class Singleton {
 public:
  static T* i() {
    if (!mInstance) mInstance = std::make_unique<T>();
    return mInstance.get();
  }

 private:
  inline static std::unique_ptr<T> mInstance;
};
