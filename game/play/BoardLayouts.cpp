#include "play/BoardLayouts.h"

const std::vector<BoardLayout>& BoardLayouts() {
  // Wider than tall: the space between the header and the banner is wider than the cards'
  // shape, so more columns give each card more room.
  static const std::vector<BoardLayout> layouts{{4, 3}, {4, 4}, {5, 4}, {6, 4}, {6, 5}};
  return layouts;
}
