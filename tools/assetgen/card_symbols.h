#pragma once

#include "sdf.h"

#include <functional>
#include <vector>

// The 30 card symbols, each a different shape so the faces can be told apart without colour.
// Symbols live in a unit square [-1, 1]^2, y down; distances are in the same units.
constexpr int kSymbolCount = 30;

struct SymbolPart {
  enum class Fill { Main, Light, Dark, Accent };
  Fill fill;
  std::function<float(V2)> sd;
  bool outline = true;
};

std::vector<SymbolPart> symbolParts(int index);
