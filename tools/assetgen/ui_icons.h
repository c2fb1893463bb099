#pragma once

#include "sdf.h"

#include <functional>
#include <string>
#include <vector>

// Icon shapes as distance fields over a 96x96 canvas centred on the origin (pixels, y down).
struct Icon {
  std::string name;
  std::function<float(V2)> sd;
};

std::vector<Icon> icons();
