#include "simplayer/PlayerModel.h"

#include <cmath>

namespace simplayer {

double PlayerModel::Recall(int seenSince) const {
  if (perfectMemory) return 1;
  return std::pow(1 + seenSince / memoryScale, -memoryExponent);
}

double Dice::Normal() {
  // Box-Muller; 1 - Unit() keeps the logarithm off zero.
  const double u = 1 - Unit(), v = Unit();
  return std::sqrt(-2 * std::log(u)) * std::cos(2 * M_PI * v);
}

}  // namespace simplayer
