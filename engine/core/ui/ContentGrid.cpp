/*
 * Sizes a block of equal cells and places an object's active children in it, row by row. Arrange
 * fixes the column count, grows the frame if the block needs it, then positions the children
 * against the new size, so they must be placed last.
 */
#include "engine/core/ui/ContentGrid.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {

Vec2 GridBlockSize(int columns, int rows, Vec2 cellSize, Vec2 spacing) {
  return {columns * cellSize.x + std::max(0, columns - 1) * spacing.x,
          rows * cellSize.y + std::max(0, rows - 1) * spacing.y};
}

Vec2 GridCellOffset(int index, int columns, Vec2 cellSize, Vec2 spacing) {
  const int row = index / columns, col = index % columns;
  return {col * (cellSize.x + spacing.x), row * (cellSize.y + spacing.y)};
}

void ContentGrid::Arrange() {
  SceneObject& self = object();
  Transform& frame = transform();
  // Taken once, before any growth: later calls fit columns and minimum size to the built size, so
  // the frame shrinks back when children are hidden.
  if (!measured_) {
    baseSize_ = frame.size;
    measured_ = true;
  }
  const bool fitted = columns <= 0;
  // The last cell needs no spacing after it, hence the added one: width 340, padding 10, cells 100
  // and spacing 10 give 330 / 110 = 3.
  const int perRow =
      fitted ? std::max(1, static_cast<int>((baseSize_.x - 2 * padding.x + spacing.x) / (cellSize.x + spacing.x)))
             : columns;
  int shown = 0;
  for (const auto& child : self.children())
    if (child->activeSelf()) ++shown;
  const int rows = (shown + perRow - 1) / perRow;
  const Vec2 block = GridBlockSize(fitted ? perRow : std::min(shown, perRow), rows, cellSize, spacing);
  const Vec2 size{std::max(baseSize_.x, block.x + 2 * padding.x), std::max(baseSize_.y, block.y + 2 * padding.y)};
  // Positions are centres, so half the growth keeps the top left still; an unchanged size moves
  // nothing.
  frame.localPosition.x += (size.x - frame.size.x) / 2;
  frame.localPosition.y += (size.y - frame.size.y) / 2;
  frame.size = size;

  const float originX = (size.x - block.x) / 2, originY = (size.y - block.y) / 2;
  int index = 0;
  for (const auto& child : self.children()) {
    if (!child->activeSelf()) continue;
    const Vec2 at = GridCellOffset(index, perRow, cellSize, spacing);
    const float left = originX + at.x, top = originY + at.y;
    child->transform().localPosition = {left + cellSize.x / 2 - size.x / 2, top + cellSize.y / 2 - size.y / 2, 0};
    ++index;
  }
}

}  // namespace engine
