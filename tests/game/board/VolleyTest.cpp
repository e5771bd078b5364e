// The volley boosters: stars to random targets anywhere, fish to a band of three rows; the
// board waits while they fly, then every target is struck and the balls go off together. And
// the frames that blink on a held booster's targets before it acts.

#include "BoosterTestSupport.h"

#include "pieces/BallFactory.h"
#include "pieces/BoosterFishVolley.h"
#include "pieces/BoosterStarVolley.h"
#include "pieces/BoosterTargetPreview.h"
#include "pieces/ProjectileVolley.h"

#include "2d/Sprite.h"

#include <set>
#include <utility>

namespace {
namespace volley_test {

using boardtest::BoosterTest;
using boardtest::LevelSetup;
using boardtest::makeBooster;
using boardtest::movePuzzle;
using boardtest::Rows;

using Cell = std::pair<int, int>;

// Collects the cells the shots are aimed at. A set drops duplicates, so two shots at the same cell
// would make it smaller than the expected number of shots.
std::set<Cell> shotTargets(const game::ProjectileVolley& volley)
{
    std::set<Cell> cells;
    for (const game::VolleyShot* shot : volley.getShots()) {
        cells.emplace(shot->getTargetCell()->getColumn(), shot->getTargetCell()->getRow());
    }
    return cells;
}

class VolleyTest : public BoosterTest {
protected:
    /// The field point inside cell (column, row).
    engine::Vec2 pointIn(int column, int row) const
    {
        // Cells are 66 units wide and rows count from the top while heights count from the bottom.
        // On a five-row board cell (1, 4) gives (76, 10), which is 10 units inside its lower left
        // corner.
        return {column * 66.0f + 10.0f, (game::BoardGeometry::lastRow() - row) * 66.0f + 10.0f};
    }
};

struct StarCase {
    const char* name;
    int chests;  // cells, row by row, whose ball becomes a chest (no star target)
    // Expected stars: one for each ball that can be a target, up to twelve. 25 targets give 12, 5
    // give 5, and 0 means that the booster is refused.
    int stars;
};

class StarVolleys : public VolleyTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(StarVolleys, stars_go_to_distinct_targets_and_the_board_waits_until_they_have_struck)
{
    const StarCase& c = GetParam();
    LevelSetup setup = movePuzzle();
    setup.type = "move";
    start(setup);
    std::vector<game::BaseBall*> targets;
    // The index runs row by row, with `i % 5` as the column and `i / 5` as the row. With 20
    // chests, rows 0 to 3 are filled and the five targets are the bottom row.
    for (int i = 0; i < 25; ++i) {
        if (i < c.chests) {
            field()->getCell(i % 5, i / 5)->removeBall();
            field()->placeBall(game::createBallByCode(17), i % 5, i / 5);
        } else {
            targets.push_back(ballAt(i % 5, i / 5));
            // Struck balls leave the board, so each possible target is retained until the counting
            // loop below has checked it and released it.
            targets.back()->retain();
        }
    }
    const auto star = makeBooster("27", "star");
    ASSERT_TRUE(controller()->select(star.get()));
    // The tapped cell does not have to be a target. With 20 chests, cell (0, 0) holds a chest and
    // the stars still launch; the call fails only when the board has no target at all.
    EXPECT_EQ(controller()->applyToCell(field()->getCell(0, 0), false), c.stars > 0);
    EXPECT_EQ(shotTargets(game::BoosterStarVolley::volley()).size(), static_cast<std::size_t>(c.stars));
    if (c.stars > 0) {
        EXPECT_FALSE(game::FieldMechanics::isBoardReady()) << "no swaps while stars fly";
        EXPECT_FALSE(game::isAnimationQueueIdle());
    }
    run(1.0);
    settle();
    EXPECT_FALSE(game::BoosterStarVolley::volley().isFlying());
    EXPECT_EQ(uses("star"), c.stars > 0 ? 1 : 0) << "a volley with no target costs nothing";
    EXPECT_TRUE(controller()->isReady());
    int gone = 0;
    for (game::BaseBall* ball : targets) {
        gone += holdsBall(ball) ? 0 : 1;
        ball->release();
    }
    if (c.stars == 0) {
        EXPECT_EQ(gone, 0);
    } else {
        // The stars choose at random and the cascade may take more of the retained balls, so the
        // number of stars is a lower limit and not an exact count.
        EXPECT_GE(gone, c.stars) << "every struck ball went off (and maybe more in the cascade)";
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, StarVolleys,
                         ::testing::Values(StarCase{"twenty_five_targets_get_twelve_stars", 0, 12},
                                           StarCase{"five_targets_get_a_star_each", 20, 5},
                                           StarCase{"no_target_refuses_the_booster", 25, 0}),
                         [](const ::testing::TestParamInfo<StarCase>& info) { return info.param.name; });

// The band starts one row above the tapped one and is held within the nine-row board: row 0 gives
// rows 0 to 2, row 4 gives 3 to 5, and rows 7 and 8 both give 6 to 8.
struct BandCase {
    int row;
    int firstRow;
};

class FishBands : public VolleyTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(FishBands, fish_targets_are_the_open_balls_of_three_rows_column_by_column)
{
    const BandCase& c = GetParam();
    LevelSetup setup;
    setup.tileMap = boardtest::plainTiles(9, 9);
    start(setup);
    const int s = c.firstRow;
    // Each row of the band gets one cell that is no target, each in a column of its own: a blocked
    // cell, an ingredient and a chest. Each costs exactly one target, which leaves 24 of 27.
    field()->getCell(0, s)->removeBall();
    field()->getCell(0, s)->setKind(6);
    field()->getCell(1, s + 1)->removeBall();
    field()->placeBall(game::createBallByCode(8), 1, s + 1);
    field()->getCell(2, s + 2)->removeBall();
    field()->placeBall(game::createBallByCode(17), 2, s + 2);
    std::vector<game::BubbleCell*> targets;
    game::BoosterFishVolley::collectTargets(c.row, targets);
    ASSERT_EQ(targets.size(), 27u - 3u) << "no blocked cell, ingredient or chest";
    for (std::size_t i = 0; i < targets.size(); ++i) {
        EXPECT_GE(targets[i]->getRow(), s);
        EXPECT_LE(targets[i]->getRow(), s + 2);
        if (i == 0) continue;
        const Cell previous(targets[i - 1]->getColumn(), targets[i - 1]->getRow());
        // Pairs compare by column first and then by row, so a strictly rising sequence proves the
        // order and also that no cell is listed twice.
        EXPECT_LT(previous, Cell(targets[i]->getColumn(), targets[i]->getRow())) << "column by column, top first";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FishBands,
                         ::testing::Values(BandCase{0, 0}, BandCase{1, 0}, BandCase{4, 3}, BandCase{7, 6},
                                           BandCase{8, 6}));

TEST_F(VolleyTest, fish_strike_their_band_for_60_points_each_and_a_band_without_target_is_refused)
{
    Rows tiles = boardtest::plainTiles(5, 5);
    // The top three rows are blocked, which leaves the ten balls of rows 3 and 4 as the only
    // targets on the board.
    for (int c = 0; c < 5; ++c) tiles[0][c] = tiles[1][c] = tiles[2][c] = 6;
    LevelSetup setup = movePuzzle(tiles);
    setup.type = "move";
    start(setup);
    const auto fish = makeBooster("17", "fish");
    ASSERT_TRUE(controller()->select(fish.get()));
    // The flag `true` asks whether the booster could act without launching it. Both answers are
    // checked this way first: row 0 has no target in its band, row 4 has some.
    EXPECT_FALSE(game::BoosterFishVolley::apply(field()->getCell(2, 0), true)) << "rows 0 to 2 are blocked";
    EXPECT_TRUE(controller()->applyToCell(field()->getCell(2, 4), true));
    EXPECT_FALSE(game::BoosterFishVolley::volley().isFlying()) << "a test launches nothing";

    std::vector<game::BaseBall*> struck;
    for (int r = 3; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            // The balls are retained before the launch, because their score override is read after
            // they have left the board.
            struck.push_back(ballAt(c, r));
            struck.back()->retain();
        }
    }
    EXPECT_TRUE(controller()->applyToCell(field()->getCell(2, 4), false));
    EXPECT_EQ(shotTargets(game::BoosterFishVolley::volley()).size(), 10u);
    EXPECT_EQ(game::BoosterFishVolley::getLeftmostColumn(), 0);
    // A second use while the fish are swimming has to be refused without disturbing the first. The
    // use count of 1 at the end shows that neither the trial calls nor this one cost anything.
    EXPECT_FALSE(controller()->applyToCell(field()->getCell(2, 4), false)) << "the board waits for the fish";
    EXPECT_EQ(controller()->getCurrentBoosterId(), 17) << "the flying volley's booster stays in hand";
    // 0.6 s is half of the swim, so the volley must still be flying. The next 1.0 s brings the
    // total to 1.6 s, past the 1.2 s it takes.
    run(0.6);
    EXPECT_TRUE(game::BoosterFishVolley::volley().isFlying()) << "fish swim for 1.2 s";
    run(1.0);
    settle();
    EXPECT_FALSE(game::BoosterFishVolley::volley().isFlying());
    EXPECT_EQ(uses("fish"), 1);
    for (game::BaseBall* ball : struck) {
        EXPECT_EQ(ball->getScoreOverride(), 60);
        EXPECT_FALSE(holdsBall(ball));
        ball->release();
    }
}

TEST_F(VolleyTest, a_held_volley_blinks_on_its_targets_before_it_acts_on_them)
{
    start(movePuzzle());
    ASSERT_NE(game::getTargetFrameNode(), nullptr);
    EXPECT_EQ(game::getTargetFrameNode()->getParent(), field());
    const auto fish = makeBooster("17", "fish");
    const auto strike = makeBooster("1", "strike");

    ASSERT_TRUE(controller()->select(strike.get()));
    game::updateBoosterTargetPreview(pointIn(1, 4));
    EXPECT_EQ(game::getTargetFrame(1, 4), nullptr) << "the strike shows no frames";
    controller()->finish(false);
    // Both boosters are previewed at the same point. The preview cell is cleared in between so
    // that the fish start from no cell, since an unchanged cell keeps the frames it already has.
    game::setPreviewCell(nullptr);  // as the head-up display does when booster mode ends

    ASSERT_TRUE(controller()->select(fish.get()));
    game::updateBoosterTargetPreview(pointIn(1, 4));
    // The framed cells are gathered in the same form as `shotTargets()` returns, so the preview
    // can later be compared directly with the real volley.
    std::set<Cell> framed;
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            if (game::getTargetFrame(c, r) != nullptr) framed.emplace(c, r);
        }
    }
    // The band of row 4 begins at row 3, and its third row lies below this five-row board. That
    // leaves 2 x 5 = 10 frames.
    EXPECT_EQ(framed.size(), 10u) << "rows 3 and 4";
    engine::Sprite* frame = game::getTargetFrame(0, 3);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getOpacity(), 0);
    // A frame starts invisible, is bright after 0.35 s and has nearly faded out again after 0.7 s.
    // The limits are loose so that the checks do not depend on exact frame times.
    run(0.35);
    EXPECT_GT(frame->getOpacity(), 110);
    run(0.35);
    EXPECT_LT(frame->getOpacity(), 20) << "blinks back";
    // The point moves from (76, 10) to (106, 40), still inside the 66-unit cell. The frames must
    // not be rebuilt, or their blinking would start over with every small movement.
    game::updateBoosterTargetPreview(pointIn(1, 4) + engine::Vec2(30, 30));
    EXPECT_EQ(game::getTargetFrame(0, 3), frame) << "the same cell keeps its blinking frames";
    const std::size_t frames = game::getTargetFrameNode()->getChildrenCount();
    game::showTargetFrame(field()->getCell(0, 3));
    EXPECT_EQ(game::getTargetFrameNode()->getChildrenCount(), frames) << "one frame per cell";

    // The booster is applied to the previewed cell, so the preview and the volley work from the
    // same row and their targets have to match exactly.
    ASSERT_EQ(game::getPreviewCell(), field()->getCell(1, 4));
    EXPECT_TRUE(controller()->applyToCell(game::getPreviewCell(), false));
    EXPECT_EQ(shotTargets(game::BoosterFishVolley::volley()), framed) << "the fish go where the frames blink";
    run(1.5);
    settle();

    ASSERT_TRUE(controller()->select(fish.get()));
    game::updateBoosterTargetPreview(pointIn(1, 4));
    // A point with negative coordinates lies in no cell. The preview then has to drop its cell
    // together with the frames that the call before it put up.
    game::updateBoosterTargetPreview(engine::Vec2(-10, -10));
    EXPECT_EQ(game::getPreviewCell(), nullptr);
    EXPECT_EQ(game::getTargetFrameNode()->getChildrenCount(), 0u) << "off the board, no frames";
    field()->getCell(2, 2)->removeBall();
    field()->getCell(2, 2)->setKind(6);
    // The frame is asked for directly, without going through the choice of targets, so
    // `showTargetFrame()` itself has to turn the blocked cell down.
    game::showTargetFrame(field()->getCell(2, 2));
    EXPECT_EQ(game::getTargetFrame(2, 2), nullptr) << "a blocked cell gets no frame";
}

}  // namespace volley_test
}  // namespace
