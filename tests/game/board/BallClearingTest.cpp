// How cleared balls leave the board: the butterfly's run, the wheel's and the streak's timing,
// the chest's points and the strike's sound.

#include "BoosterTestSupport.h"

#include "board/AnimationEvent.h"
#include "board/WheelRoll.h"
#include "pieces/BallFactory.h"
#include "pieces/FlyingButterfly.h"

namespace {
namespace ball_clearing_test {

using boardtest::BoosterTest;
using boardtest::LevelSetup;

/// Screens that also note the burst sounds and the floating scores.
struct NotingScreens : boardtest::RecordingScreens {
    int clearSounds = 0;
    int createSounds = 0;
    struct Shown {
        std::int64_t points;
        std::int32_t x, y;
    };
    std::vector<Shown> scores;
    void playClearSound() override { ++clearSounds; }
    void playCreateSound() override { ++createSounds; }
    // Keeps the points and the position and drops the other two arguments, which no test here
    // looks at.
    void showScoreDelayed(std::int64_t points, std::int32_t, std::int32_t x, std::int32_t y, std::int32_t) override
    {
        scores.push_back({points, x, y});
    }
};

class BallClearingTest : public BoosterTest {
protected:
    // The base set-up runs first, so the noting screens are the ones installed when a test starts
    // its level. They are a member of the fixture and so last for the whole test.
    void SetUp() override
    {
        BoosterTest::SetUp();
        game::BoardScreens::install(&noting);
    }
    // Queues a batch of one event, so the removal happens as frames run and not inside this call.
    // The queue takes over the reference that make() returns, which is why nothing is released
    // here; tests that hand an event straight to a ball release it themselves.
    void destroyAt(int column, int row)
    {
        game::enqueueAnimationBatch({game::AnimationEvent::make(game::AnimationEvent::kDestroy, column, row)});
    }
    long long score() const { return game::GGame::getInstance()->getScore(); }
    /// Starts a puzzle whose cell (0, 0) holds a chest; the chest.
    game::ChestBall* startWithChest()
    {
        LevelSetup setup = boardtest::movePuzzle();
        setup.crysMap[0][0] = 17;
        start(setup);
        // Yields null when the cell holds something other than a chest, so callers check the
        // result before they use it.
        return dynamic_cast<game::ChestBall*>(ballAt(0, 0));
    }

    NotingScreens noting;
};

/// A puzzle (no new balls) whose butterfly of colour 2 sits at (2, 2); the plain balls of
/// colour 2 are at (1, 0), (0, 1) and (4, 2); (3, 3) holds a vertical line ball of colour 2.
LevelSetup butterflyPuzzle()
{
    LevelSetup setup = boardtest::movePuzzle();
    // A butterfly's code is 1000 plus its colour: 1002 here, 1006 for colour 6 further down.
    setup.crysMap[2][2] = 1002;
    setup.crysMap[3][3] = 152;
    return setup;
}

// Follows one run along its timeline: the cell is freed after 0.15 s, the cleared ball flies off,
// three butterflies take off at about 1.7 s, and the targets go when these arrive. The board must
// stay closed to moves from the start of the run to its end.
TEST_F(BallClearingTest, a_cleared_butterfly_sends_butterflies_to_the_plain_balls_of_its_colour)
{
    start(butterflyPuzzle());
    game::BaseBall* butterflyBall = ballAt(2, 2);
    ASSERT_EQ(butterflyBall->getSpecialKind(), game::BallKind::kButterfly);
    std::vector<game::BaseBall*> targets = {ballAt(1, 0), ballAt(0, 1), ballAt(4, 2)};
    // Keeps the targets alive past their removal. Without this the later holdsBall() checks would
    // use dangling pointers, and a new ball could even reuse the same address.
    for (game::BaseBall* target : targets) target->retain();
    const long long before = score();

    destroyAt(2, 2);
    run(0.1);
    EXPECT_TRUE(game::FlyingButterfly::isBusy());
    EXPECT_FALSE(game::FieldMechanics::isBoardReady()) << "no move while the run is under way";
    EXPECT_EQ(field()->getCell(2, 2)->getBallRaw(), butterflyBall) << "the cell is freed after 0.15 s";
    run(0.1);
    EXPECT_EQ(field()->getCell(2, 2)->getBallRaw(), nullptr);
    // Cells are 66 points wide, so a ball in column 2 starts at x = 2 * 66 = 132. Any smaller
    // value means that it has moved left.
    EXPECT_LT(butterflyBall->getPosition().x, 132.0f) << "from the left half it flies off to the left";

    run(1.5);  // the ball's 1.6 s flight ends; three butterflies take off
    EXPECT_EQ(game::FlyingButterfly::flyingCount(), 3);
    // The sound belongs to the run as a whole and is not repeated for each of the three
    // butterflies.
    EXPECT_EQ(std::count(noting.sounds.begin(), noting.sounds.end(), "butterfly"), 1);
    // 3.2 s have run after this step. The targets keep their cells until a butterfly reaches them,
    // not until it takes off.
    run(1.5);
    for (game::BaseBall* target : targets) EXPECT_TRUE(holdsBall(target)) << "still in flight";

    run(1.0);
    settle();
    for (game::BaseBall* target : targets) {
        EXPECT_FALSE(holdsBall(target));
        target->release();
    }
    EXPECT_EQ(countKind(game::BallKind::kVerticalLine), 1) << "a special of the colour is no target";
    // The difference is exact: three targets at kTargetScore each and nothing more, neither for
    // the butterfly itself nor for follow-up lines.
    EXPECT_EQ(score() - before, 3 * game::FlyingButterfly::kTargetScore);
    EXPECT_FALSE(game::FlyingButterfly::isBusy());
    EXPECT_FALSE(game::FlyingButterfly::isReleasePending());
    EXPECT_TRUE(game::FieldMechanics::isBoardReady());
}

// With no target there is no landing to end the run, so the run has to end by itself. Otherwise
// isBusy() or isReleasePending() would stay true and the board would never take another move.
TEST_F(BallClearingTest, a_butterfly_without_a_ball_of_its_colour_ends_its_run_and_the_board_settles)
{
    LevelSetup setup = boardtest::movePuzzle();
    setup.crysMap[2][2] = 1006;  // no plain ball of colour 6
    start(setup);
    destroyAt(2, 2);
    // Longer than the 1.6 s flight of the cleared ball, so the search for targets has already come
    // up empty.
    run(2.0);
    settle();
    EXPECT_EQ(game::FlyingButterfly::flyingCount(), 0);
    EXPECT_FALSE(game::FlyingButterfly::isBusy());
    EXPECT_FALSE(game::FlyingButterfly::isReleasePending());
    EXPECT_TRUE(game::FieldMechanics::isBoardReady());
}

// Two effects overlap here: the butterflies pick balls as targets while the wheel is still
// clearing lines. A target taken by both must not stay referenced by its cell after it has left
// the scene.
TEST_F(BallClearingTest, butterflies_wait_for_a_rolling_wheel_so_their_targets_leave_the_board)
{
    // One strike on the line ball of row 1 clears the wheel and the butterfly (colour 1) beside it.
    LevelSetup setup;
    setup.type = "move";
    setup.tileMap = boardtest::plainTiles(6, 6);
    // Codes are listed row by row. Row 1 starts with the wheel (11) at (0, 1), then the butterfly
    // 1001 at (1, 1) and the line ball 101 at (2, 1), which is the cell the strike is used on.
    setup.crysMap = {{1, 2, 3, 4, 5, 1}, {11, 1001, 101, 5, 1, 2}, {3, 4, 5, 1, 2, 3},
                     {4, 5, 1, 2, 3, 4},  {5, 1, 2, 3, 4, 5},     {5, 5, 1, 5, 1, 2}};
    game::GameRandom::seed(1);  // new balls that keep the wheel's lines falling when the butterflies land
    start(setup);
    const auto strike = boardtest::makeBooster("1", "strike");
    ASSERT_TRUE(useOn(*strike, 2, 1));
    // Gives the board up to 20 rounds to come to rest and stops early once it does. The assertion
    // after the loop tells a board that is stuck from one that has settled.
    for (int second = 0; second < 20 && !game::FieldMechanics::isBoardAtRest(); ++second) {
        run(1.0);
        settle();
    }
    ASSERT_TRUE(game::FieldMechanics::isBoardAtRest()) << "the board takes no swap: " << board();
    for (const auto& rowCells : field()->getCells()) {
        for (const game::BubbleCell* cell : rowCells) {
            const game::BaseBall* ball = cell->getBallRaw();
            // A ball that was cleared has no parent node any more. A cell that still points to
            // such a ball looks occupied but shows nothing; an empty cell is fine.
            EXPECT_TRUE(ball == nullptr || ball->getParent() != nullptr)
                << "a cleared ball still holds (" << cell->getColumn() << ", " << cell->getRow() << ")";
        }
    }
}

// Checks the rule on every frame, because a board that reports ready for a single frame during the
// run is enough for a swap to slip in.
TEST_F(BallClearingTest, the_end_of_the_move_waits_for_the_butterflies_and_no_swap_is_taken_while_they_fly)
{
    // Swapping the coloured crystal at (3, 3) clears butterflies of colour 1; a medallion stands
    // at (3, 5), among turrets, floors and a fired colour cube.
    LevelSetup setup;
    setup.tileMap = {{1, 8, 1, 3, 1, 1, 1},  {22, 27, 1, 1, 1, 1, 30}, {1, 1, 3, 3, 1, 10, 7}, {3, 21, 1, 1, 1, 3, 4},
                     {8, 1, 1, 3, 3, 1, 1},  {1, 3, 27, 28, 25, 1, 1}, {1, 1, 1, 1, 1, 1, 3}};
    setup.crysMap = {{1, 2, 3, 4, 2000, 1, 1001}, {0, 0, 4, 5, 1, 2, 3},    {3, 4, 5, 1, 1555, 0, 4},
                     {4, 5, 1001, 19, 3, 4, 5},   {5, 19, 2, 3, 4, 5, 1},   {2, 2, 0, 4, 5, 1, 2},
                     {5, 5, 1, 5, 1, 2, 3}};
    game::GameRandom::seed(2);
    start(setup);
    // The swap takes two steps: the touch picks the ball at (3, 3), then the click on its right
    // neighbour at (4, 3) completes it.
    game::ToolBallSwapper::getInstance()->onBallTouch(ballAt(3, 3));
    game::ToolBallSwapper::getInstance()->onBallClick(ballAt(4, 3));
    // Guards against an empty success: if no butterfly ever flew, the check inside the loop would
    // pass without testing anything.
    bool flew = false;
    for (int frames = 0; frames < 1200; ++frames) {
        frame();
        flew = flew || game::FlyingButterfly::flyingCount() > 0;
        // Both flags are needed, since the run counts as under way while it is busy and also while
        // a release is still pending.
        const bool runUnderWay = game::FlyingButterfly::isBusy() || game::FlyingButterfly::isReleasePending();
        ASSERT_FALSE(runUnderWay && game::FieldMechanics::isBoardReady()) << "a swap is taken at frame " << frames;
    }
    EXPECT_TRUE(flew);
    EXPECT_TRUE(game::FieldMechanics::isBoardAtRest());
}

// Brackets the moment from both sides: the cell still holds the wheel at 0.08 s and is empty at
// 0.12 s.
TEST_F(BallClearingTest, a_rolling_wheel_frees_its_cell_after_a_tenth_of_a_second)
{
    start(boardtest::movePuzzle());
    game::BaseBall* wheel = ballAt(1, 2);
    wheel->setSpecialKind(game::BallKind::kWheel, false);
    // The pointer is compared after the wheel has exploded, so the test needs a reference of its
    // own until the release at the end.
    wheel->retain();
    wheel->explode(0, false);
    run(0.08);
    EXPECT_EQ(field()->getCell(1, 2)->getBallRaw(), wheel);
    run(0.04);
    EXPECT_EQ(field()->getCell(1, 2)->getBallRaw(), nullptr);
    // Lets the roll and the queue run out before the test ends. Both are asked through free
    // functions and not through the ball, so an unfinished roll could reach into the next test.
    // Ten rounds are the limit.
    for (int step = 0; step < 10 && (game::isWheelRolling() || !game::isAnimationQueueIdle()); ++step) {
        run(1.0);
        settle();
    }
    wheel->release();
}

TEST_F(BallClearingTest, a_streak_sounds_when_it_reaches_its_ball)
{
    start(boardtest::movePuzzle());
    struct Case {
        int type;
        int createSounds, clearSounds;
    };
    // The transformed ball is then removed.
    for (const Case& c : {Case{game::AnimationEvent::kTransform, 1, 0}, Case{game::AnimationEvent::kDestroy, 0, 1}}) {
        // Settling the previous case may itself have made sounds, so the counters start from zero
        // again.
        noting.clearSounds = noting.createSounds = 0;
        auto* event = game::AnimationEvent::make(c.type, 0, 0);
        event->setSourceBall(ballAt(4, 4));
        event->sourceDelay = 10;  // 0.1 s
        event->delay = 20;
        event->newKind = game::BallKind::kBomb;
        game::enqueueAnimationBatch({event});
        // The sound has to fall between 0.32 s and 0.36 s. A sound played when the event is
        // queued, or when its 0.2 s delay ends, would already show up in the first check.
        run(0.32);
        EXPECT_EQ(noting.clearSounds + noting.createSounds, 0) << c.type;
        run(0.04);
        EXPECT_EQ(noting.createSounds, c.createSounds) << c.type;
        EXPECT_EQ(noting.clearSounds, c.clearSounds) << c.type;
        settle();
    }
}

TEST_F(BallClearingTest, every_removal_of_a_chest_shows_its_thousand_points_the_opening_too)
{
    game::ChestBall* chest = startWithChest();
    ASSERT_NE(chest, nullptr);
    // Copied before the removal, as the chest may no longer exist once the board has settled.
    const engine::Vec2 p = chest->getPosition();
    // With one hit left, the next destroy event opens the chest instead of just damaging it.
    chest->setHitPoints(1);
    destroyAt(0, 0);
    settle();
    ASSERT_EQ(noting.scores.size(), 1u);
    EXPECT_EQ(noting.scores[0].points, game::ChestBall::kRemovalScore);
    // The position is the corner of the 66-point ball, so adding 33 gives its centre, where the
    // points are shown.
    EXPECT_EQ(noting.scores[0].x, static_cast<int>(p.x) + 33);
    EXPECT_EQ(noting.scores[0].y, static_cast<int>(p.y) + 33);
}

TEST_F(BallClearingTest, a_strike_on_a_chest_ends_its_own_batch_with_the_clearing_sound)
{
    startWithChest();
    // Forgets the sounds made while the level started, so a match below can come only from the
    // strike.
    noting.sounds.clear();
    const auto strike = boardtest::makeBooster("1", "strike");
    EXPECT_TRUE(useOn(*strike, 0, 0));
    settle();
    // A chest starts with 5 hit points and one strike takes one, which leaves 4: the chest is
    // damaged, not removed.
    EXPECT_EQ(dynamic_cast<game::ChestBall*>(ballAt(0, 0))->getHitPoints(), 4);
    EXPECT_NE(std::find(noting.sounds.begin(), noting.sounds.end(), "clear1"), noting.sounds.end());
}

/// A new event of `type` on the cell of `ball`, with one reference for the caller.
game::AnimationEvent* eventOn(std::int32_t type, const game::BaseBall* ball)
{
    return game::AnimationEvent::make(type, ball->getColumn(), ball->getRow());
}

/// The delay of the removal that opens a chest, in ticks of 10 ms.
class ChestOpening : public BallClearingTest, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(ChestOpening, an_opened_chest_leaves_the_scene_with_its_cell)
{
    game::ChestBall* chest = startWithChest();
    ASSERT_NE(chest, nullptr);
    // The parent is read after the chest has left its cell, so the test must keep the node alive
    // itself.
    chest->retain();
    chest->setHitPoints(1);
    game::AnimationEvent* event = game::AnimationEvent::make(game::AnimationEvent::kDestroy, 0, 0);
    event->delay = GetParam();
    game::enqueueAnimationBatch({event});
    settle();
    run(1.0);
    EXPECT_FALSE(holdsBall(chest));
    // Left behind, the opened chest would stay an invisible node over its cell, taking touches.
    EXPECT_EQ(chest->getParent(), nullptr);
    chest->release();
}

// Covers a removal that starts at once and one that waits 20 ticks, which is 0.2 s.
INSTANTIATE_TEST_SUITE_P(Delays, ChestOpening, ::testing::Values(0, 20));

// Each case starts one way of leaving the board, then tears the level down 0.1 s later, while the
// step is still under way. Whatever the step holds on the ball must be given up even though its
// normal end never comes.
TEST_F(BallClearingTest, a_ball_on_its_way_off_the_board_is_let_go_when_the_player_leaves_the_level)
{
    struct Case {
        const char* what;
        std::int32_t code;  // the ball at (1, 1)
        const char* extra;  // further level members; any make it a collect level
        void (*leave)(game::BaseBall*);
    };
    const Case cases[] = {
        {"bursting", 3, "", [](game::BaseBall* ball) {
             game::enqueueAnimationBatch({eventOn(game::AnimationEvent::kDestroy, ball)});
         }},
        {"flying to its goal", 3, R"(,"collectionModeCrystalsColor":"3","collectionModeCrystalsTotal":"9")",
         [](game::BaseBall* ball) { game::enqueueAnimationBatch({eventOn(game::AnimationEvent::kDestroy, ball)}); }},
        {"dropping out", 3, "", [](game::BaseBall* ball) {
             game::AnimationEvent* event = eventOn(game::AnimationEvent::kDropOut, ball);
             // The event goes straight to the ball and not through the queue, so the reference
             // from make() stays with the caller and is released on the next line.
             ball->dropOut(event, 1.0f);
             event->release();
         }},
        {"an ingredient leaving through its exit", 8, "", [](game::BaseBall* ball) {
             game::AnimationEvent* event = eventOn(game::AnimationEvent::kDestroy, ball);
             // The name is what sends the ingredient out through its exit instead of clearing it
             // in place.
             event->name = "falldown";
             ball->destroy(event);
             event->release();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelSetup setup = boardtest::movePuzzle();
        setup.crysMap[1][1] = c.code;
        // The extra members name colour 3 as the goal, which turns the ball of code 3 at (1, 1)
        // into one that flies to its icon.
        if (*c.extra != 0) {
            setup.type = "collect";
            setup.extra = c.extra;
        }
        game::BubbleMain* main = start(setup);
        game::BaseBall* ball = ballAt(1, 1);
        ASSERT_NE(ball, nullptr);
        ball->retain();
        c.leave(ball);
        run(0.1);
        main->removeFromParent();
        // Gives leftover actions time to finish, so a reference that is merely late is not
        // mistaken for one that is kept.
        run(2.0);
        // The one remaining reference comes from the retain() above. A higher count means that a
        // cell, an action or an event still holds the ball.
        EXPECT_EQ(ball->getReferenceCount(), 1u) << "only the test holds the ball";
        ball->release();
    }
}

/// A new event of `type` on the cell of `ball` that holds the ball, as the board's events do.
game::AnimationEvent* eventHolding(std::int32_t type, game::BaseBall* ball)
{
    game::AnimationEvent* event = eventOn(type, ball);
    // This adds a reference to the ball that goes only when the event itself is let go. A step
    // that is cut short must therefore still give up its event, or the ball stays alive with it.
    event->setBall(ball);
    return event;
}

TEST_F(BallClearingTest, a_ball_whose_event_holds_it_is_let_go_once_it_has_left_the_scene)
{
    struct Case {
        const char* what;
        // False just for dropping out, where the ball leaves the scene by itself and the level
        // stays in place until the checks are done.
        bool playerLeaves;  // the player leaves the level a moment after the step began
        void (*step)(game::BaseBall*);
    };
    const Case cases[] = {
        {"dropping out", false, [](game::BaseBall* ball) {
             game::enqueueAnimationBatch({eventHolding(game::AnimationEvent::kDropOut, ball)});
         }},
        {"falling", true, [](game::BaseBall* ball) {
             game::AnimationEvent* event = eventHolding(game::AnimationEvent::kFall, ball);
             // The ball falls to the cell it is already in, because the test is about who holds
             // the event, not about where the ball goes.
             ball->fallToCell(ball->getColumn(), ball->getRow(), event, true, 0.1f);
             event->release();
         }},
        {"moving in", true, [](game::BaseBall* ball) {
             game::AnimationEvent* event = eventHolding(game::AnimationEvent::kMove, ball);
             ball->moveToCell(ball->getColumn(), ball->getRow(), event, 0.1f);
             event->release();
         }},
        {"landing", true, [](game::BaseBall* ball) {
             game::AnimationEvent* event = eventHolding(game::AnimationEvent::kFall, ball);
             ball->landWithBounce(event, 0.1f);
             event->release();
         }},
        {"becoming a line ball after a delay", true, [](game::BaseBall* ball) {
             game::AnimationEvent* event = eventHolding(game::AnimationEvent::kTransform, ball);
             // 50 ticks are 0.5 s, so when the player leaves after 0.1 s the change has not begun
             // and the waiting step alone holds the event.
             event->delay = 50;
             event->newKind = game::BallKind::kHorizontalLine;
             ball->transform(event);
             event->release();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::BubbleMain* main = start(boardtest::movePuzzle());
        game::BaseBall* ball = ballAt(1, 1);
        ball->retain();
        c.step(ball);
        run(0.1);
        if (c.playerLeaves) main->removeFromParent();
        run(1.0);
        if (!c.playerLeaves) EXPECT_EQ(ball->getParent(), nullptr);
        EXPECT_EQ(ball->getReferenceCount(), 1u) << "only the test holds the ball";
        ball->release();
        // The drop-out case kept its level for the parent check, so it is removed here before the
        // next case starts another.
        if (!c.playerLeaves) main->removeFromParent();
    }
}

}  // namespace ball_clearing_test
}  // namespace
