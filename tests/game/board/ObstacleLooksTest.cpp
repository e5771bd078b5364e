// What the obstacles show on the drawn board: the turret's rocket, the spider turning and
// fading, the snowflake shrinking when hit and the death cell's stage pictures.

#include "LooksTestSupport.h"

#include "board/BubbleCellBackground.h"
#include "pieces/BoosterTurnBack.h"
#include "pieces/CellDeath.h"
#include "pieces/CellRocketTurret.h"
#include "pieces/CellSnowflake.h"
#include "pieces/CellSpider.h"

#include "2d/Sprite.h"

namespace {
namespace obstacle_looks_test {

using lookstest::LooksTest;

/// A spider top left, a snowflake top right, a death cell and a rocket turret in the second
/// row; the last row holds a move.
lookstest::LevelSetup obstacleBoard()
{
    // Each inner list is a row, top row first, while cell() takes the column first: 26 in the
    // second list is cell(1, 1) and 27 is cell(3, 1).
    return boardtest::obstacleLevel({{24, 1, 1, 31}, {1, 26, 1, 27}, {1, 1, 1, 1}, {1, 1, 1, 1}});
}

/// The drawn pixels of the cell at (column, row) of the 4 x 4 board.
std::vector<std::uint8_t> cellPixels(int column, int row)
{
    // Rows count down from the top of the board, but the pixel rectangle starts from the bottom,
    // hence 3 - row. A cell is 264 / 4 = 66 pixels wide, so row 1 covers y from 132 up to 198.
    return engine::test::readPixels(column * 66, (3 - row) * 66, 66, 66);
}

// The helpers read the current field, so a test has to call start() before using them.
class ObstacleLooksTest : public LooksTest {
protected:
    game::BubbleCell* cell(int column, int row) const { return field()->getCell(column, row); }
    engine::Sprite* backgroundPicture(int column, int row) const
    {
        // A cell may have no background; the null is passed on, so callers assert on the picture
        // before using it.
        game::BubbleCellBackground* background = field()->getCellBackground(cell(column, row));
        return background != nullptr ? background->getLayer() : nullptr;
    }
    /// The cell's pixels drawn now, and drawn with `picture` hidden.
    std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> withAndWithout(engine::Node* picture, int column,
                                                                                     int row)
    {
        // Pixels belong to the last drawn frame, so both states need their own frame() before the
        // read; setVisible by itself leaves the surface as it was.
        frame();
        const auto shown = cellPixels(column, row);
        picture->setVisible(false);
        frame();
        const auto hidden = cellPixels(column, row);
        // Puts the flag back for the caller, though the surface keeps the hidden state until
        // another frame is drawn.
        picture->setVisible(true);
        return {shown, hidden};
    }
};

TEST_F(ObstacleLooksTest, the_turrets_rocket_is_drawn_over_its_cell)
{
    start(obstacleBoard());
    game::CellRocketTurret* turret = game::CellRocketTurret::findForCell(cell(3, 1));
    ASSERT_NE(turret, nullptr);
    engine::Sprite* rocket = turret->getImage();
    ASSERT_NE(rocket, nullptr);
    EXPECT_EQ(rocket->getSpriteFrame(), frameNamed("Rocket"));
    // The centre of cell (3, 1): x = 3 * 66 + 33 = 231 and y = (3 - 1) * 66 + 33 = 165, measured
    // from the bottom like the pixel rectangles.
    EXPECT_EQ(rocket->getPosition(), engine::Vec2(231.0f, 165.0f));
    const auto [shown, hidden] = withAndWithout(rocket, 3, 1);
    EXPECT_NE(shown, hidden) << "the rocket draws nothing";
}

TEST_F(ObstacleLooksTest, a_spider_fades_with_each_hit_and_turns_its_picture)
{
    start(obstacleBoard());
    game::CellSpider* spider = game::CellSpider::findForCell(cell(0, 0));
    ASSERT_NE(spider, nullptr);
    engine::Sprite* picture = backgroundPicture(0, 0);
    ASSERT_NE(picture, nullptr);
    // The spider has no separate sprite: it fades and turns the layer of its cell's background, so
    // either pointer can be used for the checks below.
    EXPECT_EQ(spider->getImage(), picture);

    frame();
    const auto fresh = cellPixels(0, 0);
    spider->hit();
    // A hit takes 51, a fifth of 255, off the opacity: 255 to 204, then 153 after the second hit.
    // The value changes inside hit(), before a frame is drawn.
    EXPECT_EQ(picture->getOpacity(), 204);
    frame();
    const auto faded = cellPixels(0, 0);
    EXPECT_NE(fresh, faded);
    spider->hit();
    EXPECT_EQ(picture->getOpacity(), 153);

    // Calls the turn directly, without arming it or counting moves. The spider's own rotation is
    // set at once, while the picture follows over the next frames: still between 0 and the target
    // after 0.25 s, and exactly on it 0.3 s later.
    spider->takeTurn(field()->getCells());
    ASSERT_NE(spider->getRotation(), 0.0f);
    run(0.25);
    EXPECT_GT(picture->getRotation(), 0.0f);
    EXPECT_LT(picture->getRotation(), spider->getRotation());
    run(0.3);
    EXPECT_FLOAT_EQ(picture->getRotation(), spider->getRotation());
    EXPECT_NE(cellPixels(0, 0), faded);
}

TEST_F(ObstacleLooksTest, a_hit_snowflake_shrinks_its_picture)
{
    start(obstacleBoard());
    engine::Sprite* picture = backgroundPicture(3, 0);
    ASSERT_NE(picture, nullptr);
    frame();
    const auto whole = cellPixels(3, 0);
    game::CellSnowflake::hitCell(cell(3, 0));
    // Gives the shrinking time to finish, since the scale is compared with its end value and not
    // with one on the way.
    run(0.25);
    EXPECT_FLOAT_EQ(picture->getScale(), game::CellSnowflake::kHitScale);
    EXPECT_NE(cellPixels(3, 0), whole);
}

TEST_F(ObstacleLooksTest, a_death_cell_shows_the_next_stage_picture_after_each_hit)
{
    start(obstacleBoard());
    engine::Sprite* picture = backgroundPicture(1, 1);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getSpriteFrame(), frameNamed("embedback_death1.png"));
    // Remembered because a stage change must swap the sprite's frame and leave its size and place
    // alone.
    const float scale = picture->getScale();
    const engine::Vec2 place = picture->getPosition();
    frame();
    const auto first = cellPixels(1, 1);
    for (const char* stage : {"embedback_death2.png", "embedback_death3.png"}) {
        // Both hits have to count as passes of their own, so the marks are cleared before each
        // one.
        game::CellDeath::resetPassMarks();
        game::CellDeath::hitCell(cell(1, 1));
        // Frames come from the shared cache, so comparing pointers is enough to tell which stage
        // is shown. The same sprite object is checked throughout the loop.
        EXPECT_EQ(picture->getSpriteFrame(), frameNamed(stage));
        EXPECT_EQ(picture->getScale(), scale);
        EXPECT_EQ(picture->getPosition(), place);
    }
    frame();
    EXPECT_NE(cellPixels(1, 1), first);
}

TEST_F(ObstacleLooksTest, an_undo_draws_the_cells_again_without_break_effects_and_the_obstacles_keep_their_looks)
{
    start(obstacleBoard());
    game::CellSpider* spider = game::CellSpider::findForCell(cell(0, 0));
    ASSERT_NE(spider, nullptr);
    spider->hit();  // faded
    game::CellDeath::resetPassMarks();
    game::CellDeath::hitCell(cell(1, 1));  // its second stage
    // Two moves' snapshots: the undo brings back the board as it stands now.
    for (int move = 0; move < 2; ++move) director->getEventDispatcher()->dispatchCustomEvent("do_move");
    // The spider and the death cell were changed before the snapshots, so the restored board must
    // show one hit on each, not their fresh looks.
    ASSERT_TRUE(game::BoosterTurnBack::restoreFrame());
    int breaking = 0;
    // Backgrounds are looked for under both nodes, and the cast skips children of other types.
    for (engine::Node* holder : {field()->getBackgroundLayer(), field()->getEffectNode()}) {
        for (engine::Node* child : holder->getChildren()) {
            auto* background = dynamic_cast<game::BubbleCellBackground*>(child);
            breaking += background != nullptr && background->isBreaking() ? 1 : 0;
        }
    }
    EXPECT_EQ(breaking, 0) << "no cell plays its break effect";
    // Looked up again after the undo, so that the check is on the picture the cell uses now.
    engine::Sprite* spiderPicture = backgroundPicture(0, 0);
    ASSERT_NE(spiderPicture, nullptr);
    EXPECT_EQ(spiderPicture->getOpacity(), 204) << "the spider keeps its fade";
    engine::Sprite* deathPicture = backgroundPicture(1, 1);
    ASSERT_NE(deathPicture, nullptr);
    EXPECT_EQ(deathPicture->getSpriteFrame(), frameNamed("embedback_death2.png")) << "the death cell keeps its stage";
    // Also checks that the board comes to rest after the undo, as settle() fails after 3000
    // frames.
    settle();
}

TEST_F(ObstacleLooksTest, a_cell_turned_into_a_spider_cell_in_play_adds_one_spider_and_leaves_the_others)
{
    start(obstacleBoard());
    game::CellSpider* first = game::CellSpider::findForCell(cell(0, 0));
    ASSERT_NE(first, nullptr);
    // Moves the first spider away from its starting state, to 2 hit points and opacity 204, so
    // that a reset or a rebuild of it would be noticed below.
    first->hit();
    // The turn counter is shared by the spiders, so a newcomer that restarted it would delay the
    // first one as well.
    game::CellSpider::setTurnCounter(3);

    // The new spider is registered inside setKind: no frame runs before the list is read.
    cell(2, 2)->setKind(24);

    const auto& spiders = game::CellSpider::liveList();
    ASSERT_EQ(spiders.size(), 2u);
    // The existing spider keeps its place and its object, and the new one is added behind it.
    EXPECT_EQ(spiders.at(0), first);
    EXPECT_EQ(first->getHitPoints(), 2);
    EXPECT_EQ(backgroundPicture(0, 0)->getOpacity(), 204);
    EXPECT_EQ(game::CellSpider::getTurnCounter(), 3);
    EXPECT_EQ(spiders.at(1)->getCell(), cell(2, 2));
    EXPECT_EQ(spiders.at(1)->getHitPoints(), game::CellSpider::kHitPoints);
    EXPECT_EQ(spiders.at(1)->getImage(), backgroundPicture(2, 2));
}

}  // namespace obstacle_looks_test
}  // namespace
