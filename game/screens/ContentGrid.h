#pragma once

#include "engine/core/Component.h"
#include "engine/core/Types.h"

// Lays out the shown children of its object in rows of `columns` cells, the block centred
// when it is smaller than the object's size as built. A larger block grows the object from
// its top left, so a scroll view around it can bring every cell into view.
class ContentGrid : public engine::Component {
 public:
  engine::Vec2 cellSize{100, 100};
  engine::Vec2 spacing{0, 0};
  engine::Vec2 padding{0, 0};
  int columns = 1;

  void Arrange();

 private:
  bool measured_ = false;
  engine::Vec2 baseSize_;
};
