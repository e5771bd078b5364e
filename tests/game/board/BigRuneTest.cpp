// Big runes: made from the crystal map over 2 x 2 blocks, one stage per blast rectangle, broken
// by the fifth blast or a projectile (bombs and beams), and brought back exactly by an undo.

#include "BoardTestSupport.h"

#include "board/BoardEffects.h"
#include "pieces/BallFactory.h"
#include "pieces/BoosterTurnBack.h"
#include "pieces/CellBigRune.h"
#include "pieces/CellBoosters.h"

#include "2d/Sprite.h"

namespace {
namespace big_rune_test {

using boardtest::BoardTest;
using boardtest::LevelSetup;
using boardtest::Rows;
using game::BubblePosition;
using game::CellBigRune;

struct Beam {
    float fromX, fromY, toX, toY;
};

/// Effects and screens that record the beams and the floating scores.
struct RecordingEffects : game::BoardEffects {
    std::vector<Beam> beams;
    // Takes the place of drawing, so no beam joins the scene and the list holds one entry per
    // call, in call order.
    void lightning(std::int32_t, float fromX, float fromY, float toX, float toY) override
    {
        beams.push_back({fromX, fromY, toX, toY});
    }
};

struct ScoreShown {
    std::int64_t points;
    std::int32_t x, y;
};

struct ScoreScreens : boardtest::RecordingScreens {
    std::vector<ScoreShown> scores;
    // Keeps the points and the place, and drops the two arguments the tests do not compare.
    void showScoreDelayed(std::int64_t points, std::int32_t, std::int32_t x, std::int32_t y, std::int32_t) override
    {
        scores.push_back({points, x, y});
    }
};

/// A plain 5 x 6 puzzle with runes anchored at `anchors` (column, row).
LevelSetup runeLevel(const std::vector<BubblePosition>& anchors, int rows = 6, int columns = 5)
{
    LevelSetup setup = boardtest::obstacleLevel(boardtest::plainTiles(rows, columns));
    for (const BubblePosition& a : anchors) {
        // An anchor is the upper-left cell of its block. It is used as an index here, so it must
        // lie inside the map even when the block it starts does not fit the board.
        setup.crysMap[static_cast<std::size_t>(a.row)][static_cast<std::size_t>(a.column)] = CellBigRune::kMapCode;
    }
    return setup;
}

class BigRuneTest : public BoardTest {
protected:
    // The recorders go in after the base set-up and before a test starts its board, so they catch
    // every beam and score from the first hit on.
    void SetUp() override
    {
        BoardTest::SetUp();
        game::BoardScreens::install(&scoreScreens);
        game::BoardEffects::install(&effects);
    }
    void TearDown() override
    {
        // The installed pointer refers to a member of this fixture, so it is cleared before the
        // fixture is destroyed.
        game::BoardEffects::install(nullptr);
        BoardTest::TearDown();
    }

    // A wrong count is reported but does not stop the test. Null comes back only for an empty
    // list, so callers that go on to use the rune check it first.
    CellBigRune* onlyRune() const
    {
        EXPECT_EQ(CellBigRune::liveList().size(), 1u);
        return CellBigRune::liveList().empty() ? nullptr : CellBigRune::liveList().front();
    }
    long long score() const { return game::GGame::getInstance()->getScore(); }

    RecordingEffects effects;
    ScoreScreens scoreScreens;
};

TEST_F(BigRuneTest, runes_cover_the_marked_blocks_in_reading_order_and_skip_marks_whose_block_does_not_fit)
{
    // (4, 0) leaves the board; (3, 2) overlaps the rune at (2, 1).
    start(runeLevel({{0, 3}, {2, 1}, {4, 0}, {3, 2}}), false);
    const auto& runes = CellBigRune::liveList();
    ASSERT_EQ(runes.size(), 2u);
    EXPECT_EQ(runes[0]->getAnchor(), BubblePosition(2, 1)) << "row 1 is read before row 3";
    EXPECT_EQ(runes[1]->getAnchor(), BubblePosition(0, 3));
    // Two runes of four cells each; a skipped mark adds none.
    EXPECT_EQ(countCells(CellBigRune::kCellKind), 8);
    for (const CellBigRune* rune : runes) {
        const BubblePosition a = rune->getAnchor();
        // The block is listed column by column, upper cell first: for anchor (2, 1) that is (2,
        // 1), (2, 2), (3, 1), (3, 2). The saved cells must keep this order, since they are matched
        // to the board by index.
        const BubblePosition order[] = {{a.column, a.row}, {a.column, a.row + 1}, {a.column + 1, a.row}, {a.column + 1, a.row + 1}};
        ASSERT_EQ(rune->getSavedCells().size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            const game::BubbleCell* cell = field()->getCell(order[i].column, order[i].row);
            EXPECT_EQ(cell->rune, rune);
            EXPECT_EQ(cell->getBallRaw(), nullptr) << "a covered cell holds no ball";
            // The saved cell still has kind 1 while the board's cell at the same place counts as a
            // rune cell, so it records what the rune has to give back when it breaks.
            const game::BubbleCell* saved = rune->getSavedCells().at(i);
            EXPECT_EQ(BubblePosition(saved->getColumn(), saved->getRow()), order[i]);
            EXPECT_EQ(saved->getKind(), 1);
        }
        EXPECT_EQ(rune->getStage(), CellBigRune::kFullStage);
        EXPECT_EQ(rune->getFrameName(), "embedback_big_01.png");
        ASSERT_NE(rune->getImage(), nullptr);
        EXPECT_EQ(rune->getImage()->getParent(), field());
        const engine::Vec2 at = rune->getImage()->getPosition();
        EXPECT_FLOAT_EQ(at.x, 66.0f * static_cast<float>(a.column));
        // The image is placed by its lower-left corner. With a last row of 5, anchor (2, 1) gives
        // x = 132 and y = 66 * 4 - 66 = 198, the bottom of row 2, which is the block's lower row.
        EXPECT_FLOAT_EQ(at.y, 66.0f * static_cast<float>(game::BoardGeometry::lastRow() - a.row) - 66.0f);
    }
    EXPECT_EQ(kindAt(4, 0), 1) << "a mark off the board leaves its cell alone";
}

TEST_F(BigRuneTest, each_blast_rectangle_takes_one_stage_and_the_fifth_breaks_the_rune_into_bombs)
{
    start(runeLevel({{1, 1}}), false);
    CellBigRune* rune = onlyRune();
    ASSERT_NE(rune, nullptr);
    engine::Sprite* image = rune->getImage();
    // Held by the test because the rune lets its image go once the fade ends, and the parent is
    // still read after that.
    image->retain();
    const int lastRow = game::BoardGeometry::lastRow();
    struct Look {
        int stage;
        const char* frame;
        int opacity;
    };
    // The picture changes for the first two stages lost; after that it stays and fades instead, to
    // 204 of 255 (80 %) and 102 of 255 (40 %). An opacity of -1 means the row does not check it.
    const Look looks[] = {{4, "embedback_big_02.png", -1},
                          {3, "embedback_big_03.png", -1},
                          {2, "embedback_big_03.png", 204},
                          {1, "embedback_big_03.png", 102}};
    for (const Look& look : looks) {
        const long long before = score();
        // A line through both upper cells of the block, and past the board's edges.
        CellBigRune::hitInRect(field()->getCells(), -3, 1, 9, 1);
        EXPECT_EQ(rune->getStage(), look.stage);
        EXPECT_EQ(rune->getFrameName(), look.frame);
        if (look.opacity >= 0) EXPECT_EQ(rune->getLookOpacity(), look.opacity);
        // The line crosses two cells of the rune, yet pays 1000 once: a rectangle counts per rune,
        // not per cell it touches.
        EXPECT_EQ(score() - before, 1000);
        ASSERT_FALSE(scoreScreens.scores.empty());
        // Column 1 has its centre at 66 + 33 = 99.
        EXPECT_EQ(scoreScreens.scores.back().x, 99);
        EXPECT_EQ(scoreScreens.scores.back().y, (lastRow - 2) * 66 + 33) << "over the block's lower-left cell";
    }
    // Counted before the breaking blast, because the bombs are made out of plain balls and lower
    // this number one for one.
    const int plainBefore = countKind(0);
    // A rectangle over the whole board also takes a single stage, here the last one.
    CellBigRune::hitInRect(field()->getCells(), 0, 0, 4, 5);
    EXPECT_EQ(rune->getStage(), 0);
    EXPECT_TRUE(CellBigRune::liveList().empty());
    EXPECT_EQ(rune->getAnchor(), BubblePosition());
    EXPECT_EQ(countCells(CellBigRune::kCellKind), 0);
    EXPECT_EQ(kindAt(1, 1), 1) << "the cells get back their former kind";
    EXPECT_EQ(field()->getCell(2, 2)->rune, nullptr);
    // The number of bombs is drawn at random, so a range is checked here and the later counts are
    // compared with the number found.
    const int bombs = countKind(3);
    EXPECT_GE(bombs, 3);
    EXPECT_LE(bombs, 6);
    EXPECT_EQ(countKind(0), plainBefore - bombs);
    ASSERT_EQ(effects.beams.size(), static_cast<std::size_t>(bombs)) << "one beam per bomb";
    for (const Beam& beam : effects.beams) {
        // A beam's ends are given as lower-left corners of cells, and the effect adds 33 to both
        // coordinates. So 99 is drawn at 132, the line between columns 1 and 2, and the height is
        // shifted in the same way.
        EXPECT_FLOAT_EQ(beam.fromX, 66.0f + 66.0f - 33.0f) << "from the centre of the block";
        EXPECT_FLOAT_EQ(beam.fromY, 66.0f * static_cast<float>(lastRow - 1) - 33.0f);
    }
    EXPECT_EQ(image->getParent(), field()) << "the rune fades for a second";
    run(1.2);
    EXPECT_EQ(image->getParent(), nullptr) << "the faded rune has gone with its image";
    image->release();
}

TEST_F(BigRuneTest, a_board_closed_while_runes_stand_or_fade_lets_every_rune_and_its_image_go)
{
    game::BubbleMain* main = start(runeLevel({{1, 1}, {2, 3}}), false);
    // Both images are fetched while the two runes are still listed; the hit below takes the first
    // one off the list, and its image could no longer be reached through it.
    engine::Sprite* fading = CellBigRune::liveList().front()->getImage();
    engine::Sprite* standing = CellBigRune::liveList().back()->getImage();
    fading->retain();
    standing->retain();
    // Breaks the rune in row 1, so one rune is fading and the other still standing when the board
    // goes.
    CellBigRune::liveList().front()->hit(true, 0);
    root->removeChild(main);
    // Clearing the pool drops references that would otherwise last until the end of a frame. No
    // time runs, so the fade cannot simply have finished by itself.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(field(), nullptr);
    EXPECT_TRUE(CellBigRune::liveList().empty());
    EXPECT_EQ(fading->getParent(), nullptr) << "the fade ended with the board";
    EXPECT_EQ(standing->getParent(), nullptr);
    fading->release();
    standing->release();
}

TEST_F(BigRuneTest, a_projectile_breaks_a_rune_at_once_and_only_plain_balls_become_bombs)
{
    start(runeLevel({{1, 1}}), false);
    // Every ball but two becomes a line ball; one of the two is an ingredient.
    int plain = 0;
    for (const auto& rowCells : field()->getCells()) {
        for (game::BubbleCell* cell : rowCells) {
            // The count goes up only for cells that hold a ball, so the rune's empty cells do not
            // use up the two places. The first two balls found stay plain.
            if (game::BaseBall* ball = cell->getBallRaw(); ball != nullptr && plain++ >= 2) ball->setSpecialKindValue(1);
        }
    }
    // The corner held one of the two plain balls. Replacing it with an ingredient leaves a single
    // ball on the board that may become a bomb.
    field()->getCell(0, 0)->removeBall();
    field()->placeBall(game::createBallByCode(8), 0, 0);
    CellBigRune* rune = onlyRune();
    // Breaking takes the rune off the live list, and the test still calls it afterwards.
    rune->retain();
    rune->hit(true, 500);
    // The stage falls by one only, from 5 to 4, so a broken rune is known by its absence from the
    // list and not by stage 0.
    EXPECT_EQ(rune->getStage(), 4);
    EXPECT_TRUE(CellBigRune::liveList().empty()) << "broken whatever its stage";
    EXPECT_EQ(scoreScreens.scores.back().points, 500);
    EXPECT_EQ(countKind(3), 1) << "fewer plain balls than drawn: every plain ball becomes a bomb";
    EXPECT_EQ(field()->getCell(0, 0)->getBallRaw()->getSpecialKind(), 0) << "the ingredient is no bomb";
    const long long before = score();
    rune->hit(true, 0);
    EXPECT_EQ(score(), before) << "a broken rune takes no further hit";
    rune->release();
    run(1.2);
}

TEST_F(BigRuneTest, a_line_blast_takes_one_stage_and_the_strike_booster_one_more_without_breaking)
{
    start(runeLevel({{1, 1}}));
    // Kind 1 clears along its row, so from (4, 1) the blast runs through (1, 1) and (2, 1).
    field()->getBallAt(4, 1)->setSpecialKind(1, false);
    ASSERT_TRUE(game::strikeCell(field()->getCell(4, 1), false));
    settle();
    CellBigRune* rune = onlyRune();
    ASSERT_NE(rune, nullptr);
    EXPECT_EQ(rune->getStage(), 4) << "the blast crossed both upper cells of the block";
    // The strikes land on the lower-right cell and the last one on the lower-left, so a strike on
    // either finds the rune through its cell. One blast, three strikes here and one more make the
    // five stages.
    for (int stage = 3; stage >= 1; --stage) {
        ASSERT_TRUE(game::strikeCell(field()->getCell(2, 2), false));
        settle();
        EXPECT_EQ(rune->getStage(), stage);
    }
    ASSERT_TRUE(game::strikeCell(field()->getCell(1, 2), false));
    settle();
    EXPECT_TRUE(CellBigRune::liveList().empty()) << "the fifth stage broke it";
    run(1.2);
}

TEST_F(BigRuneTest, undo_brings_a_rune_broken_during_the_move_back_at_its_stage_over_its_cells)
{
    Rows tiles = boardtest::plainTiles(6, 5);
    tiles[2][2] = 3;  // a two-layer floor under the rune
    LevelSetup setup = boardtest::obstacleLevel(tiles);
    setup.crysMap[1][1] = CellBigRune::kMapCode;
    start(setup);
    // Brings the rune to stage 4 before the move, so the undo has to restore a worn rune and
    // cannot pass by making a fresh one.
    onlyRune()->hit(false, 0);
    swap(2, 5, 3, 5);  // a move away from the rune
    // Had the swap been refused, there would be no move to take back and the rest would prove
    // nothing.
    ASSERT_EQ(game::GGame::getInstance()->movesUsed, 1);
    // Broken after the swap, so the state kept for the undo still holds the rune while the board
    // no longer does.
    onlyRune()->hit(true, 0);
    settle();
    ASSERT_TRUE(CellBigRune::liveList().empty());
    EXPECT_EQ(kindAt(2, 2), 3);
    ASSERT_TRUE(game::BoosterTurnBack::apply(nullptr, false));
    settle();
    CellBigRune* rune = onlyRune();
    ASSERT_NE(rune, nullptr);
    EXPECT_EQ(rune->getAnchor(), BubblePosition(1, 1));
    EXPECT_EQ(rune->getStage(), 4);
    EXPECT_EQ(rune->getFrameName(), "embedback_big_02.png");
    EXPECT_EQ(countCells(CellBigRune::kCellKind), 4);
    EXPECT_EQ(field()->getCell(2, 2)->rune, rune);
    // Breaking the restored rune shows what it saved: the floor of kind 3 under (2, 2) and the
    // plain cell at (1, 1) come out again.
    rune->hit(true, 0);
    EXPECT_EQ(kindAt(2, 2), 3) << "the saved cells came back with the rune";
    EXPECT_EQ(kindAt(1, 1), 1);
    run(1.2);
    settle();
}

}  // namespace big_rune_test
}  // namespace
