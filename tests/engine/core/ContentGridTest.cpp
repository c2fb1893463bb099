/*
 * Checks where a content grid puts its cells and how it resizes the list that holds them. The
 * fixture builds a screen, a list and its cells, and attaches the grid; each test then adjusts the
 * grid, calls Arrange and compares world rectangles as text. Arrange has to be called again after
 * cells are hidden, since the expectations describe the layout it leaves behind.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ui/ContentGrid.h"
#include "engine/core/ui/Layout.h"
#include "support/TestEngine.h"

namespace {

using engine::RectF;

// Compared as text, so that a failure shows both rectangles.
std::string Text(RectF r) {
  // std::to_string prints six decimals, so smaller float differences do not fail a comparison.
  return "{" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," + std::to_string(r.h) +
         "}";
}

// Cells of 100 x 50, 10 apart across and 20 apart down, laid out in a list at `rect` of the screen.
class ContentGridTest : public testing_support::EngineTest {
 protected:
  engine::ContentGrid& Grid(RectF rect, int cells, int columns) {
    engine::SceneObject& screen = engine::AddScreenRoot(scene(), "Screen");
    engine::SceneObject& list = engine::Place(screen, "List", rect);
    // Each cell starts at the list's origin, so any other position comes from Arrange. The cells
    // are the list's first children, which lets the tests find them by number.
    for (int i = 0; i < cells; ++i) engine::Place(list, "Cell" + std::to_string(i + 1), {0, 0, 100, 50});
    auto& grid = list.AddComponent<engine::ContentGrid>();
    grid.cellSize = {100, 50};
    grid.spacing = {10, 20};
    grid.columns = columns;
    return grid;
  }
  static std::string Cell(engine::ContentGrid& grid, int number) {
    // Numbers count from 1 as in the cell names, child indices from 0. The pointer is used
    // unchecked, so the number must be one that was built.
    return Text(grid.object().child(number - 1)->WorldRect());
  }
  static std::string List(engine::ContentGrid& grid) { return Text(grid.object().WorldRect()); }
};

struct PlacementCase {
  const char* name;
  int columns;  // 0: as many as fit
  int cells;
  int cell;  // which cell is looked at, from 1
  RectF expected;
};
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

// The fixture already brings in the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in that base a second time.
class GridPlacement : public ContentGridTest, public ::testing::WithParamInterface<PlacementCase> {};

// A list 340 wide holds three columns of 100 with 10 between them, 10 in from either side.
TEST_P(GridPlacement, PutsEachCellInItsRowAndColumn) {
  const PlacementCase& c = GetParam();
  auto& grid = Grid({0, 0, 340, 0}, c.cells, c.columns);
  grid.padding = {0, 10};
  grid.Arrange();
  EXPECT_EQ(Cell(grid, c.cell), Text(c.expected));
}

// Fitted columns keep the place of a full row: three columns take 320 of 340, so the first starts
// at 10. A given count centres the columns in use: two cells take 210 and start at 65, the second
// at 175. A short last row is not centred by itself, so the third cell of two columns is back at
// 65, one row down at 10 + 50 + 20 = 80.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridPlacement,
    ::testing::Values(PlacementCase{"FittedColumnsKeepALoneCellInTheFirstColumn", 0, 1, 1, {10, 10, 100, 50}},
                      PlacementCase{"FittedColumnsFillARowLeftToRight", 0, 3, 3, {230, 10, 100, 50}},
                      PlacementCase{"FittedColumnsWrapTheFourthCellUnderTheFirst", 0, 4, 4, {10, 80, 100, 50}},
                      PlacementCase{"AGivenCountCentresALoneCell", 3, 1, 1, {120, 10, 100, 50}},
                      PlacementCase{"AGivenCountCentresAShortSingleRow", 3, 2, 2, {175, 10, 100, 50}},
                      PlacementCase{"AGivenCountWrapsAfterItsColumns", 2, 3, 3, {65, 80, 100, 50}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ContentGridTest, AListBuiltWithNoHeightGrowsDownFromItsTopEdgeAndSkipsHiddenCells) {
  auto& grid = Grid({0, 100, 340, 0}, 7, 0);
  grid.padding = {0, 10};
  grid.Arrange();
  EXPECT_EQ(List(grid), Text({0, 100, 340, 210})) << "three rows of 50, 20 apart, 10 above and below";
  EXPECT_EQ(Cell(grid, 7), Text({10, 250, 100, 50}));

  // Hidden cells stay children of the list, so cell 7 keeps its index. It becomes the second
  // visible cell and moves to the second column, at 10 + 110 = 120. The height must shrink again
  // from 210, not merely grow.
  for (int number = 2; number <= 6; ++number) grid.object().child(number - 1)->SetActive(false);
  grid.Arrange();
  EXPECT_EQ(List(grid), Text({0, 100, 340, 70})) << "one row left, the top edge where it was";
  EXPECT_EQ(Cell(grid, 7), Text({120, 110, 100, 50})) << "the hidden cells leave no gaps";
}

TEST_F(ContentGridTest, ARowWiderThanTheListGrowsItFromItsLeftEdgeAndANarrowerOneIsCentredInIt) {
  // Three cells need 3 * 100 + 2 * 10 = 320, more than the 200 built. The height stays 60, and the
  // row of 50 is centred in it, hence y = 105.
  auto& wide = Grid({20, 100, 200, 60}, 3, 1000);
  wide.Arrange();
  EXPECT_EQ(List(wide), Text({20, 100, 320, 60})) << "a scroll view can bring the last cell into view";
  EXPECT_EQ(Cell(wide, 3), Text({240, 105, 100, 50}));

  for (int number = 2; number <= 3; ++number) wide.object().child(number - 1)->SetActive(false);
  wide.Arrange();
  // The single cell needs just 100, so the list returns to its built width of 200 and the cell is
  // centred at 20 + 50 = 70.
  EXPECT_EQ(List(wide), Text({20, 100, 200, 60})) << "never narrower than built";
  EXPECT_EQ(Cell(wide, 1), Text({70, 105, 100, 50}));
}

}  // namespace
