/*
 * Places the active children in a centred block of rows and resizes the object to hold it.
 * Positions are cell centres measured from the object's centre, so the size must be settled before
 * the children are placed.
 */
#include "screens/ContentGrid.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

void ContentGrid::Arrange() {
  engine::SceneObject& self = object();
  engine::Transform& frame = transform();
  // The built size is taken once; read again later, a grown size would become the new minimum.
  if (!measured_) {
    baseSize_ = frame.size;
    measured_ = true;
  }
  const int perRow = std::max(1, columns);
  int shown = 0;
  for (const auto& child : self.children())
    if (child->activeSelf()) ++shown;
  // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
  const int rows = (shown + perRow - 1) / perRow;
  const int cols = std::min(shown, perRow);
  const float blockW = cols * cellSize.x + std::max(0, cols - 1) * spacing.x;
  const float blockH = rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
  const engine::Vec2 size{std::max(baseSize_.x, blockW + 2 * padding.x), std::max(baseSize_.y, blockH + 2 * padding.y)};
  // Moving the centre by half the change keeps the top left corner still, and this needs the old
  // frame.size.
  frame.localPosition.x += (size.x - frame.size.x) / 2;
  frame.localPosition.y += (size.y - frame.size.y) / 2;
  frame.size = size;

  const float originX = (size.x - blockW) / 2, originY = (size.y - blockH) / 2;
  int index = 0;
  for (const auto& child : self.children()) {
    if (!child->activeSelf()) continue;
    const int row = index / perRow, col = index % perRow;
    const float left = originX + col * (cellSize.x + spacing.x), top = originY + row * (cellSize.y + spacing.y);
    child->transform().localPosition = {left + cellSize.x / 2 - size.x / 2, top + cellSize.y / 2 - size.y / 2, 0};
    ++index;
  }
}
