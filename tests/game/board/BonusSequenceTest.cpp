// The bonus sequence: the moves left of a won level become stars, points and explosions before
// the end dialog opens.

#include "BoardTestSupport.h"

#include "board/BonusSequence.h"
#include "board/LevelEnd.h"
#include "board/WheelRoll.h"
#include "shell/GameDispatcher.h"
#include "shell/GameEvents.h"

namespace {
namespace bonus_sequence_test {

using boardtest::BoardTest;
using boardtest::LevelSetup;
using boardtest::Rows;

/// Swiping (2, 1) down clears three balls of colour 1 in the bottom row.
const Rows kThree = {{4, 5, 6, 4, 5}, {5, 6, 1, 6, 4}, {1, 1, 2, 3, 6}};
/// The bottom row's first three cells carry a background layer (the clear goal).
const Rows kClearTiles = {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {3, 3, 3, 1, 1}};

class BonusTest : public BoardTest {
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        screens.quietBonus = false;
    }

    /// Pumps frames until an end dialog opened (at most `seconds`).
    void runUntilDialog(double seconds = 60.0)
    {
        for (double t = 0; t < seconds && screens.winDialogs + screens.gameOverDialogs == 0; t += 1.0 / 60.0) frame();
    }

    /// Listens for `name` until the test ends: the game's events ("UPDATE_MOVES", "UPDATE_SCORE")
    /// on the game's bus, enabled as a display scene would; the board's on the director's.
    void listen(const char* name, int priority, const std::function<void()>& handler)
    {
        auto* listener = engine::EventListenerCustom::create(name, [handler](engine::EventCustom*) { handler(); });
        const std::string event = name;
        if (event == game::GameEvents::kUpdateMoves || event == game::GameEvents::kUpdateScore) {
            engine::EventDispatcher* bus = game::getGameDispatcher();
            bus->setEnabled(true);
            bus->addEventListenerWithFixedPriority(listener, priority);
            gameBusListeners.push_back(listener);
        } else {
            director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, priority);
        }
    }

    void TearDown() override
    {
        for (engine::EventListener* listener : gameBusListeners) game::getGameDispatcher()->removeEventListener(listener);
        game::getGameDispatcher()->setEnabled(false);
        BoardTest::TearDown();
    }

    std::vector<engine::EventListener*> gameBusListeners;

    /// The number of balls whose countdown is above 0.
    int armedCountdowns() const
    {
        int count = 0;
        for (const auto& rowCells : field()->getCells()) {
            for (const game::BubbleCell* cell : rowCells) {
                const game::BaseBall* ball = cell->getBallRaw();
                count += ball != nullptr && ball->getCountdown() > 0 ? 1 : 0;
            }
        }
        return count;
    }

    /// Specials of kinds 1 to 8 on the board.
    int specials() const
    {
        int count = 0;
        for (int kind = game::BallKind::kHorizontalLine; kind <= game::BallKind::kFiredColourCube; ++kind) {
            count += countKind(kind);
        }
        return count;
    }
};

struct ClearCase {
    const char* name;
    long long target;
    int code;
    bool won;
};

class ClearedBelowTarget : public BonusTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearedBelowTarget, a_clear_level_cleared_below_its_target_is_decided_after_the_bonus)
{
    const ClearCase& c = GetParam();
    LevelSetup setup;
    setup.type = "clear";
    setup.tileMap = kClearTiles;
    setup.crysMap = kThree;
    setup.moveLimit = 10;
    setup.targets = {c.target, c.target * 2, c.target * 3};
    start(setup);
    swap(2, 1, 2, 2);
    const std::int64_t afterMove = game::GGame::getInstance()->getScore();
    ASSERT_LT(afterMove, c.target) << "the level is cleared below its target";
    EXPECT_EQ(game::getLevelEndCode(), game::LevelEndReason::kCleared);
    runUntilDialog();
    EXPECT_EQ(screens.bonusSequences, 1);
    EXPECT_EQ(game::getLevelEndCode(), c.code);
    EXPECT_EQ(screens.winDialogs, c.won ? 1 : 0);
    EXPECT_EQ(screens.gameOverDialogs, c.won ? 0 : 1);
    EXPECT_GE(game::GGame::getInstance()->getScore(), afterMove + 9 * game::kBonusMovePoints);
    EXPECT_EQ(game::GGame::getInstance()->movesUsed, 10) << "every move left was counted off";
    EXPECT_FALSE(game::isBonusSequenceRunning());
    run(3.0);
    EXPECT_EQ(screens.winDialogs + screens.gameOverDialogs, 1) << "the completion runs once";
}

INSTANTIATE_TEST_SUITE_P(Targets, ClearedBelowTarget,
                         ::testing::Values(ClearCase{"won_by_the_bonus", 10000, game::LevelEndReason::kGoalMet, true},
                                           ClearCase{"still_below", 100000000, game::LevelEndReason::kClearedBelowTarget,
                                                     false}),
                         [](const ::testing::TestParamInfo<ClearCase>& info) { return info.param.name; });

TEST_F(BonusTest, each_move_left_sends_a_star_that_counts_the_move_off_and_lands_3000_points)
{
    LevelSetup setup;
    setup.tileMap = boardtest::plainTiles(3, 5);
    setup.crysMap = kThree;
    setup.moveLimit = 4;
    setup.targets = {50, 100000, 200000};
    start(setup);
    game::GGame* level = game::GGame::getInstance();
    double started = -1.0;
    double now = 0.0;
    std::vector<double> moveTimes;
    std::vector<std::int64_t> scores;
    listen(game::GameEvents::kUpdateMoves, 1, [&] {
        if (started >= 0.0) moveTimes.push_back(now - started);
    });
    listen(game::GameEvents::kUpdateScore, 1, [&] {
        if (started >= 0.0) scores.push_back(level->getScore());
    });
    swap(2, 1, 2, 2);
    ASSERT_EQ(game::getLevelEndCode(), game::LevelEndReason::kGoalMet);
    const std::int64_t afterMove = level->getScore();
    // The bonus starts 1 s after the level end was decided.
    for (; now < 1.0; now += 1.0 / 60.0) frame();
    started = now;
    for (; screens.winDialogs == 0 && now < 60.0; now += 1.0 / 60.0) frame();
    ASSERT_EQ(moveTimes.size(), 3u) << "three moves were left";
    for (std::size_t j = 0; j < moveTimes.size(); ++j) {
        EXPECT_NEAR(moveTimes[j], 0.1 * static_cast<double>(j + 1), 0.05) << "star " << j;
    }
    EXPECT_EQ(level->movesUsed, 4);
    ASSERT_GE(scores.size(), 3u);
    for (std::size_t j = 0; j < 3; ++j) {
        EXPECT_EQ(scores[j], afterMove + static_cast<std::int64_t>(j + 1) * game::kBonusMovePoints) << "star " << j;
    }
    EXPECT_GT(level->getScore(), afterMove + 3 * game::kBonusMovePoints) << "the armed lines went off and scored";
    EXPECT_EQ(armedCountdowns(), 0);
    EXPECT_EQ(specials(), 0);
    EXPECT_EQ(screens.winDialogs, 1);
}

TEST_F(BonusTest, with_more_moves_than_coloured_balls_only_as_many_stars_fly)
{
    LevelSetup setup;
    setup.type = "puzzle";  // no level end of its own: the sequence is started by hand
    setup.tileMap = boardtest::plainTiles(2, 3);
    setup.crysMap = {{0, 1, 0}, {1, 2, 1}};
    setup.moveLimit = 20;
    start(setup);
    game::FieldMechanics::onLevelFinished();
    int done = 0;
    game::startBonusSequence([&done] { ++done; });
    run(5.0);
    settle();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(game::GGame::getInstance()->movesUsed, 4) << "four balls, four stars";
    EXPECT_GE(game::GGame::getInstance()->getScore(), 4 * game::kBonusMovePoints);
}

TEST_F(BonusTest, specials_left_after_the_stars_go_off_one_per_settled_step)
{
    LevelSetup setup;
    setup.tileMap = boardtest::plainTiles(4, 5);
    // A bomb, a colour cube and a line ball stand apart among balls that make no line.
    setup.crysMap = {{201, 5, 6, 4, 5}, {5, 6, 4, 6, 4}, {4, 5, 555, 5, 6}, {6, 4, 5, 6, 104}};
    setup.moveLimit = 5;
    start(setup);
    game::GGame::getInstance()->movesUsed = 5;  // no star: straight to the specials
    ASSERT_EQ(specials(), 3);
    game::FieldMechanics::onLevelFinished();
    int steps = 0;
    std::vector<int> specialsAtStep;
    std::vector<bool> settledAtStep;
    listen(game::BoardEventNames::kFinDoStep, -2, [&] {
        ++steps;
        specialsAtStep.push_back(specials());
        settledAtStep.push_back(game::isAnimationQueueIdle() && !game::FieldMechanics::hasPendingSteps());
    });
    int done = 0;
    game::startBonusSequence([&done] { ++done; });
    for (int i = 0; i < 3000 && done == 0; ++i) frame();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(specials(), 0) << "every special went off";
    ASSERT_GE(steps, 2) << "the specials went off on separate settles";
    EXPECT_EQ(specialsAtStep.front(), 2) << "the first step set off the bomb alone";
    for (std::size_t i = 0; i < settledAtStep.size(); ++i) EXPECT_TRUE(settledAtStep[i]) << "step " << i;
    run(2.0);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(game::isBonusSequenceRunning());
}

TEST_F(BonusTest, the_last_phase_sets_off_only_the_specials_on_the_board_when_it_begins)
{
    LevelSetup setup;
    setup.tileMap = boardtest::plainTiles(6, 5);
    // A bomb in the top-left corner and a line ball in the bottom row, among balls that make no
    // line.
    setup.crysMap = {{201, 5, 6, 4, 5}, {5, 6, 4, 6, 4}, {4, 5, 6, 5, 6},
                     {6, 4, 5, 4, 5}, {5, 6, 4, 6, 4}, {4, 5, 6, 5, 104}};
    setup.moveLimit = 5;
    start(setup);
    game::GGame::getInstance()->movesUsed = 5;  // no star: straight to the specials
    ASSERT_EQ(specials(), 2);
    game::FieldMechanics::onLevelFinished();
    // Once the phase has begun, a special appears away from the two: it was not there when the
    // phase began, so the sequence leaves it.
    int steps = 0;
    game::BaseBall* newcomer = nullptr;
    listen(game::BoardEventNames::kFinDoStep, -2, [&] {
        if (++steps != 2) return;
        newcomer = ballAt(4, 2);
        ASSERT_NE(newcomer, nullptr);
        newcomer->retain();
        newcomer->setSpecialKind(game::BallKind::kVerticalLine, false);
    });
    int done = 0;
    game::startBonusSequence([&done] { ++done; });
    for (int i = 0; i < 3000 && done == 0; ++i) frame();
    EXPECT_EQ(done, 1);
    ASSERT_NE(newcomer, nullptr) << "the phase took more than one step";
    EXPECT_EQ(newcomer->getSpecialKind(), game::BallKind::kVerticalLine) << "the newcomer was not set off";
    EXPECT_NE(newcomer->getParent(), nullptr) << "and is still on the board";
    newcomer->release();
    EXPECT_FALSE(game::isBonusSequenceRunning());
}

TEST_F(BonusTest, a_wheel_struck_by_a_bonus_blast_bursts_where_it_stands_and_nothing_is_left_rolling)
{
    LevelSetup setup;
    setup.tileMap = boardtest::plainTiles(3, 5);
    // A wheel at the right end of the bottom row; the line ball the last phase sets off stands
    // at its left end.
    setup.crysMap = {{4, 5, 6, 4, 5}, {5, 6, 4, 6, 4}, {4, 5, 6, 5, game::BallColour::kWheel}};
    setup.moveLimit = 5;
    start(setup);
    ballAt(0, 2)->setSpecialKind(game::BallKind::kHorizontalLine, false);
    game::BaseBall* wheel = ballAt(4, 2);
    ASSERT_EQ(wheel->getSpecialKind(), game::BallKind::kWheel);
    wheel->retain();
    game::GGame::getInstance()->movesUsed = 5;  // no star: straight to the line ball
    game::FieldMechanics::onLevelFinished();
    int done = 0;
    game::startBonusSequence([&done] { ++done; });
    for (int i = 0; i < 3000 && done == 0; ++i) frame();
    run(2.0);
    settle();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(countKind(game::BallKind::kWheel), 0) << "the blast took the wheel";
    EXPECT_FALSE(game::isWheelRolling()) << "a wheel waits for a settle of the board that the bonus takes";
    EXPECT_EQ(wheel->getParent(), nullptr) << "the wheel's picture stays on the board over the ball in its cell";
    EXPECT_TRUE(everyFillableCellHoldsABall());
    wheel->release();
}

}  // namespace bonus_sequence_test
}  // namespace
