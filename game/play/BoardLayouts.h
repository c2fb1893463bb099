#pragma once

#include <vector>

// How the cards of a stage are dealt: in `rows` rows of `columns` cards.
struct BoardLayout {
  int columns;
  int rows;
};

// Layouts by stage level (level 1 is the first).
const std::vector<BoardLayout>& BoardLayouts();
