// Over many seeded random levels: after every settled turn no line of three remains, every cell
// that allows a ball holds one, and the board holds a move.

#include "BoardTestSupport.h"

#include "pieces/CellRocketTurret.h"
#include "shell/Tools.h"

namespace {

using boardtest::BoardTest;
using boardtest::LevelSetup;
using boardtest::Rows;

/// A random tile map: mostly plain cells, a few two-layer floors, holes in the top row and
/// blocked cells below it with open cells beside them (so every open cell can be reached).
Rows randomTiles(int rows, int columns)
{
    Rows tiles = boardtest::plainTiles(rows, columns);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int roll = game::Tools::randomInt(20);
            int& kind = tiles[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            kind = roll == 0 && r == 0 ? 0 : roll == 1 && r > 0 ? 6 : roll == 2 ? 4 : 1;
        }
    }
    for (auto& row : tiles) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (row[c] != 6) continue;
            if (c > 0) row[c - 1] = 1;
            if (c + 1 < row.size()) row[c + 1] = 1;
        }
    }
    return tiles;
}

class RandomLevels : public BoardTest {};

TEST_F(RandomLevels, every_settled_turn_leaves_no_line_a_full_board_and_a_move)
{
    for (int levelIndex = 0; levelIndex < 50; ++levelIndex) {
        game::GameRandom::seed(static_cast<std::uint32_t>(1000 + levelIndex));
        LevelSetup setup;
        const int rows = 3 + game::Tools::randomInt(7);
        const int columns = 3 + game::Tools::randomInt(7);
        setup.tileMap = randomTiles(rows, columns);
        setup.colours = 3 + game::Tools::randomInt(4);
        setup.moveLimit = 100;
        SCOPED_TRACE("level " + std::to_string(levelIndex) + ": " + boardtest::levelJson(setup));
        game::BubbleMain* main = start(setup);
        run(2.0);  // a remix at level start animates
        for (int turn = 0; turn < 3 && !game::FieldMechanics::isLevelFinished(); ++turn) {
            if (!boardtest::playFirstMove(field())) break;
            settle(30000);  // cascades of fired specials on three-colour boards run long
            run(2.0);  // a remix after the turn animates
            settle(30000);  // cascades of fired specials on three-colour boards run long
            if (game::FieldMechanics::isLevelFinished()) break;
            EXPECT_FALSE(field()->getSuggest()->hasMatchOnBoard()) << board();
            EXPECT_TRUE(everyFillableCellHoldsABall()) << board();
            EXPECT_FALSE(field()->getSuggest()->findMove().empty()) << board();
        }
        root->removeChild(main);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

}  // namespace

namespace {
namespace property_with_obstacles {

/// Obstacle kinds sprinkled over a random level: the ones that keep their ball (bushes, death
/// cells, medallions, snowflakes) below the top row, and in the bottom row (where no cell below
/// waits for balls to pass them) also spiders, freeze and anti-freeze generators and rocket
/// turrets. A big rune covers two cells of the bottom two rows.
constexpr int kBallObstacleKinds[] = {30, 26, 28, 31};
constexpr int kBottomRowKinds[] = {30, 26, 28, 31, 24, 19, 22, 27};

template <typename T, std::size_t N>
int pickOne(const T (&kinds)[N])
{
    return kinds[game::Tools::randomInt(static_cast<int>(N))];
}

/// Marks a big rune over the bottom two rows at a random column (its four cells made plain).
void placeBigRune(LevelSetup& setup, int rows, int columns)
{
    const int column = game::Tools::randomInt(columns - 1);
    for (int r = rows - 2; r < rows; ++r) {
        for (int c = column; c <= column + 1; ++c) setup.tileMap[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = 1;
    }
    setup.crysMap = Rows(static_cast<std::size_t>(rows), std::vector<int>(static_cast<std::size_t>(columns), 0));
    setup.crysMap[static_cast<std::size_t>(rows - 2)][static_cast<std::size_t>(column)] = 2000;
}

class RandomObstacleLevels : public BoardTest {
protected:
    /// Pumps frames until the board has settled, or until the level has ended (an exploding
    /// death cell stops the board where it stands).
    void settleUnlessEnded()
    {
        int frames = 0;
        while (frames < 30000 && !game::FieldMechanics::isLevelFinished() &&
               (!game::isAnimationQueueIdle() || game::FieldMechanics::hasPendingSteps())) {
            frame();
            ++frames;
        }
        EXPECT_LT(frames, 30000) << "the board never settled";
    }
};

TEST_F(RandomObstacleLevels, with_obstacles_and_specials_every_settled_turn_leaves_no_line_and_a_full_board)
{
    for (int levelIndex = 0; levelIndex < 20; ++levelIndex) {
        game::GameRandom::seed(static_cast<std::uint32_t>(5000 + levelIndex));
        LevelSetup setup;
        const int rows = 4 + game::Tools::randomInt(6);
        const int columns = 4 + game::Tools::randomInt(6);
        setup.tileMap = randomTiles(rows, columns);
        for (int r = 1; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                int& kind = setup.tileMap[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                if (kind != 1 || game::Tools::randomInt(8) != 0) continue;
                kind = r + 1 == rows ? pickOne(kBottomRowKinds) : pickOne(kBallObstacleKinds);
            }
        }
        placeBigRune(setup, rows, columns);
        setup.colours = 4 + game::Tools::randomInt(3);
        setup.moveLimit = 100;
        SCOPED_TRACE("level " + std::to_string(levelIndex) + ": " + boardtest::levelJson(setup));
        game::BubbleMain* main = start(setup);
        run(2.0);
        for (int turn = 0; turn < 6 && !game::FieldMechanics::isLevelFinished(); ++turn) {
            // A special ball somewhere, so blasts and chains run in the turn.
            const auto& grid = field()->getCells();
            game::BubbleCell* cell = grid[static_cast<std::size_t>(game::Tools::randomInt(rows))]
                                         [static_cast<std::size_t>(game::Tools::randomInt(columns))];
            if (game::BaseBall* ball = cell->getBall(); ball != nullptr && ball->getSpecialKind() == 0 && !ball->isIngredient()) {
                ball->setSpecialKind(1 + game::Tools::randomInt(3), false);
            }
            // Some turrets armed, so rockets fly at the end of the move.
            for (game::CellRocketTurret* turret : game::CellRocketTurret::liveList()) {
                if (game::Tools::randomInt(2) == 0) turret->hit();
            }
            if (!boardtest::playFirstMove(field())) break;
            settleUnlessEnded();
            run(2.0);
            settleUnlessEnded();
            if (game::FieldMechanics::isLevelFinished()) break;
            EXPECT_FALSE(field()->getSuggest()->hasMatchOnBoard()) << board();
            EXPECT_TRUE(everyFillableCellHoldsABall()) << board();
        }
        root->removeChild(main);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

}  // namespace property_with_obstacles
}  // namespace
