#include "play/BoardLayouts.h"

const std::vector<BoardLayout>& BoardLayouts() {
  static const std::vector<BoardLayout> layouts{{3, 4}, {4, 4}, {4, 5}, {4, 6}, {5, 6}};
  return layouts;
}
