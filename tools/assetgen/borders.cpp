#include "borders.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <stdexcept>

Borders bordersForCorner(float radius) {
  // One pixel past the arc: the edge's coverage fades across the pixel the arc ends in.
  const int side = int(std::ceil(radius)) + 1;
  return {side, side, side, side};
}

void writeBorders(const std::filesystem::path& png, Borders b) {
  std::filesystem::path file = png;
  file.replace_extension(".borders.json");
  const nlohmann::ordered_json doc = {{"left", b.left}, {"top", b.top}, {"right", b.right}, {"bottom", b.bottom}};
  std::ofstream f(file);
  f << doc.dump() << "\n";
  if (!f) throw std::runtime_error("cannot write " + file.string());
}
