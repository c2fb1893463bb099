#pragma once

#include <functional>

// Newton's root finder, in single precision.
class NewtonMethod {
 public:
  using Func = std::function<float(float x)>;

  // Steps from `initX` until |func(x)| < 0.0001 or `maxLoop` steps are spent.
  static float run(const Func& func, const Func& derive, float initX, int maxLoop) {
    float x = initX;
    for (int i = 0; i < maxLoop; ++i) {
      float y = func(x);
      if (-0.0001f < y && y < 0.0001f) break;
      x = x - y / derive(x);
    }
    return x;
  }
};
