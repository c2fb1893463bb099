#pragma once

#include "engine/core/Component.h"
#include "engine/core/Types.h"

namespace engine {

// The size of a block of `columns` by `rows` cells with `spacing` between neighbours.
Vec2 GridBlockSize(int columns, int rows, Vec2 cellSize, Vec2 spacing);
// The top left of cell `index` of such a block, filled row by row, from the block's top left.
Vec2 GridCellOffset(int index, int columns, Vec2 cellSize, Vec2 spacing);

// Lays out the shown children of its object in rows of `columns` cells, `padding` inside the
// object's edges. The block is centred in the object's size as built; a larger block grows the
// object from its top left, so a scroll view around it can bring every cell into view (an
// object built with no height grows down from its top edge, row by row).
class ContentGrid : public Component {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Vec2 padding{0, 0};
  // 0: as many as fit across the object's width as built. Such fitted columns stay where they
  // are however few cells are shown; with a given count, a single short row is centred.
  int columns = 1;

  void Arrange();

 private:
  bool measured_ = false;
  Vec2 baseSize_;
};

}  // namespace engine
