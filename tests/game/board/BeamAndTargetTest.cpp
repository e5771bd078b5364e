// Where a line ball's beam runs on boards of any size, and which cell a booster held over the
// field points at.

#include "BoardTestSupport.h"

#include "pieces/BallFactory.h"
#include "pieces/BeamMeasure.h"
#include "pieces/BoosterTargetPreview.h"

namespace {
namespace beam_and_target_test {

using boardtest::BoardTest;
using boardtest::LevelSetup;
using boardtest::Rows;

// Lengths and centres are in points, 66 to a cell. The centre is measured from the left edge for a
// row and from the bottom edge for a column. The name becomes part of the test's name, so it has
// to be unique and made of letters, digits and underscores.
struct BeamCase {
    const char* name;
    Rows tiles;
    int column, row;  // the line ball
    bool horizontal;
    // Steps sideways from the ball's own line: column 2 with offset 1 measures column 3.
    int offset;
    int reflectorColumn, reflectorRow;  // -1: none
    float length, centre;
};

class Beams : public BoardTest, public ::testing::WithParamInterface<BeamCase> {};

TEST_P(Beams, a_beam_spans_its_lines_cells_up_to_the_reflectors_inside_the_board)
{
    const BeamCase& c = GetParam();
    LevelSetup setup;
    setup.tileMap = c.tiles;
    start(setup, false);
    // The reflector goes in after the board has been filled, so the ball already in that cell is
    // taken out first.
    if (c.reflectorColumn >= 0) {
        field()->getCell(c.reflectorColumn, c.reflectorRow)->removeBall();
        field()->placeBall(game::createBallByCode(12), c.reflectorColumn, c.reflectorRow);
    }
    const game::BeamSpan span = game::measureBeam(field()->getCells(), c.column, c.row, c.horizontal, c.offset);
    EXPECT_FLOAT_EQ(span.length, c.length);
    EXPECT_FLOAT_EQ(span.centre, c.centre);
}

Rows withHoleAtTop(int rows, int columns, int column)
{
    // Tiles are indexed by row and then column, with row 0 at the top, and a 0 there makes the
    // hole.
    Rows tiles = boardtest::plainTiles(rows, columns);
    tiles[0][static_cast<std::size_t>(column)] = 0;
    return tiles;
}

// Five open cells give 5 * 66 = 330 with the centre at 165. A reflector in column 0 keeps its own
// cell out of the beam: columns 1 to 4 remain, 264 long, centred at 66 + 132 = 198. A hole at the
// top of seven rows leaves six cells, 396 long, and the centre drops to 198 because the bottom end
// stays put.
INSTANTIATE_TEST_SUITE_P(
    Lines, Beams,
    ::testing::Values(
        BeamCase{"open_row_of_a_five_wide_board", boardtest::plainTiles(5, 5), 2, 2, true, 0, -1, -1, 330, 165},
        BeamCase{"reflector_two_cells_left", boardtest::plainTiles(5, 5), 2, 2, true, 0, 0, 2, 264, 198},
        BeamCase{"open_column_of_a_tall_narrow_board", boardtest::plainTiles(7, 5), 2, 3, false, 0, -1, -1, 462, 231},
        BeamCase{"column_under_a_hole", withHoleAtTop(7, 5, 2), 2, 3, false, 0, -1, -1, 396, 198},
        BeamCase{"neighbour_column_of_a_triple_cross", withHoleAtTop(7, 5, 3), 2, 3, false, 1, -1, -1, 396, 198}),
    [](const ::testing::TestParamInfo<BeamCase>& info) { return info.param.name; });

// The offset is added to the row of a horizontal line and to the column of a vertical one. With 4
// rows and 6 columns, row 0 + 3 is the last row, while row -1 and column 5 + 1 = 6 fall outside.
TEST_F(BoardTest, a_line_beyond_the_board_has_no_cells)
{
    LevelSetup setup;
    setup.tileMap = boardtest::plainTiles(4, 6);
    start(setup, false);
    const game::CellGrid& grid = field()->getCells();
    EXPECT_TRUE(game::lineHasCells(grid, 0, 0, true, 3));
    EXPECT_FALSE(game::lineHasCells(grid, 0, 0, true, -1));
    EXPECT_FALSE(game::lineHasCells(grid, 5, 0, false, 1));
}

struct TargetCase {
    const char* name;
    float x, y;
    int column, row;  // -1: no cell
};

class TargetCells : public BoardTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(TargetCells, a_point_of_the_field_finds_the_cell_under_it_and_none_off_the_board)
{
    const TargetCase& c = GetParam();
    LevelSetup setup;
    setup.tileMap = boardtest::plainTiles(5, 5);
    start(setup, false);
    game::BubbleCell* cell = game::findBoosterTargetCell(field()->getCells(), engine::Vec2(c.x, c.y));
    if (c.column < 0) {
        EXPECT_EQ(cell, nullptr);
        return;
    }
    EXPECT_EQ(cell, field()->getCell(c.column, c.row));
}

// Points count upwards while rows count downwards, so (10, 10) lies in row 4. The board covers 0
// up to but not including 330: 329 is still in the last cell and 330 is off. The points at -10
// matter because -10 / 66 cut towards zero would give cell 0.
INSTANTIATE_TEST_SUITE_P(
    Points, TargetCells,
    ::testing::Values(TargetCase{"bottom_left_corner", 10, 10, 0, 4}, TargetCase{"top_right_corner", 329, 329, 4, 0},
                      TargetCase{"just_left_of_the_board", -10, 10, -1, -1},
                      TargetCase{"just_below_the_board", 10, -10, -1, -1},
                      TargetCase{"right_of_the_board", 330, 0, -1, -1}),
    [](const ::testing::TestParamInfo<TargetCase>& info) { return info.param.name; });

TEST_F(BoardTest, only_boosters_with_frames_mark_a_frameable_cell)
{
    LevelSetup setup;
    // The 6 makes the cell at column 1, row 0 the blocked one; the cells around it are plain.
    setup.tileMap = {{1, 6, 1}, {1, 1, 1}, {1, 1, 1}};
    start(setup, false);
    game::BubbleCell* open = field()->getCell(0, 0);
    // Booster 1 gets an empty list even on an open cell, so the empty lists below come from the
    // cell and this one from the booster.
    EXPECT_TRUE(game::boosterTargetFrames(1, open).empty());
    EXPECT_EQ(game::boosterTargetFrames(2, open), std::vector<game::BubbleCell*>{open});
    EXPECT_TRUE(game::boosterTargetFrames(2, field()->getCell(1, 0)).empty()) << "a blocked cell";
    EXPECT_TRUE(game::boosterTargetFrames(2, nullptr).empty());
}

}  // namespace beam_and_target_test
}  // namespace
