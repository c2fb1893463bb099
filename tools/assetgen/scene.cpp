#include "scene.h"

Color shadeBackdrop(float v) {
  // Lighter towards the middle, where a horizon usually sits, so dark shapes stand out against it.
  static const GradientStop stops[] = {{0.0f, hex(0x2a3449)}, {0.55f, hex(0x46536e)}, {1.0f, hex(0x2f3a50)}};
  return gradient(stops, v);
}

Color shadeTone(float depth) { return mix(hex(0x333e56), hex(0x10141e), clamp01(depth)); }
