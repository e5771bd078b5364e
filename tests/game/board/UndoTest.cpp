// The undo of the last move beyond balls and kinds: chests keep what the move did to them, the
// collect counters and turrets come back exactly, moves and bomb turns given back stay given,
// and the turn-back bought after a lost level plays on from the board before the last move.

#include "BoosterTestSupport.h"

#include "board/LevelEnd.h"
#include "board/SideGoals.h"
#include "pieces/BallFactory.h"
#include "pieces/BoosterTurnBack.h"
#include "pieces/CellRocketTurret.h"
#include "pieces/GameFrameData.h"
#include "screens/GameTimer.h"

#include "2d/Sprite.h"

namespace {
namespace undo_test {

using boardtest::BoosterTest;
using boardtest::LevelSetup;
using boardtest::makeBooster;
using boardtest::movePuzzle;
using boardtest::Rows;

/// The move puzzle as a "move" level (new balls enter, the level goes on after the move).
LevelSetup moveLevel(const Rows& tiles = boardtest::plainTiles(5, 5))
{
    LevelSetup setup = movePuzzle(tiles);
    setup.type = "move";
    return setup;
}

class UndoTest : public BoosterTest {
protected:
    /// The player's move of the fixture: the bottom row's third and fourth balls.
    void playTheMove() { swap(2, 4, 3, 4); }
    bool undo()
    {
        static const auto booster = makeBooster("18", "undo");
        return useOn(*booster, 0, 0);
    }
    /// Rocket sprites standing on the centre of (column, row).
    int rocketsOn(int column, int row) const
    {
        const engine::Vec2 centre(column * 66.0f + 33.0f, (game::BoardGeometry::lastRow() - row) * 66.0f + 33.0f);
        int count = 0;
        for (engine::Node* child : field()->getChildren()) {
            count += dynamic_cast<engine::Sprite*>(child) != nullptr && child->getPosition() == centre ? 1 : 0;
        }
        return count;
    }
};

struct ChestCase {
    const char* name;
    int hitPoints;       // the chest's hit points before the strike after the move
    int afterUndo;       // the chest's hit points after the undo; 0: no chest
};

class ChestUndo : public UndoTest, public ::testing::WithParamInterface<ChestCase> {};

TEST_P(ChestUndo, a_chest_keeps_what_the_undone_move_did_to_it)
{
    const ChestCase& c = GetParam();
    start(moveLevel());
    // Column 4 stays out of the move's line and fall.
    field()->getCell(4, 0)->removeBall();
    field()->placeBall(game::createBallByCode(17), 4, 0);
    auto* chest = static_cast<game::ChestBall*>(ballAt(4, 0));
    chest->setHitPoints(c.hitPoints);
    playTheMove();
    ASSERT_EQ(ballAt(4, 0), chest);
    const auto strike = makeBooster("1", "strike");
    ASSERT_TRUE(useOn(*strike, 4, 0));
    run(1.0);
    settle();
    ASSERT_TRUE(undo());
    const game::BaseBall* restored = field()->getCell(4, 0)->getBallRaw();
    if (c.afterUndo == 0) {
        EXPECT_FALSE(game::isChestBall(restored)) << "an opened chest stays opened";
    } else {
        ASSERT_TRUE(game::isChestBall(restored));
        EXPECT_NE(restored, chest) << "the board was rebuilt";
        EXPECT_EQ(static_cast<const game::ChestBall*>(restored)->getHitPoints(), c.afterUndo);
    }
}

INSTANTIATE_TEST_SUITE_P(Chests, ChestUndo,
                         ::testing::Values(ChestCase{"a_hit_chest_keeps_its_lost_hit_point", 5, 4},
                                           ChestCase{"an_opened_chest_does_not_come_back", 1, 0}),
                         [](const ::testing::TestParamInfo<ChestCase>& info) { return info.param.name; });

// A chest an anti-freeze cover hides (or a grown bush) keeps the hit points it had lost before
// the move, as one in view does.
TEST_F(UndoTest, a_hidden_chest_comes_back_with_the_hit_points_it_had)
{
    Rows tiles = boardtest::plainTiles(5, 5);
    tiles[0][4] = 21;  // out of the move's line and fall
    start(moveLevel(tiles));
    field()->placeBall(game::createBallByCode(17), 4, 0);
    static_cast<game::ChestBall*>(field()->getCell(4, 0)->getBallRaw())->setHitPoints(2);
    playTheMove();
    ASSERT_TRUE(undo());
    const game::BaseBall* restored = field()->getCell(4, 0)->getBallRaw();
    ASSERT_TRUE(game::isChestBall(restored));
    EXPECT_EQ(kindAt(4, 0), 21);
    EXPECT_EQ(static_cast<const game::ChestBall*>(restored)->getHitPoints(), 2);
}

// Ice keeps the kind it froze over: after an undo the frozen jelly is still jelly under the ice,
// and a blast that melts the ice gives it back.
TEST_F(UndoTest, frozen_jelly_is_still_jelly_under_the_ice_after_an_undo)
{
    Rows tiles = boardtest::plainTiles(5, 5);
    tiles[0][4] = 3;  // out of the move's line and fall
    start(moveLevel(tiles));
    field()->getCell(4, 0)->setKind(11);
    playTheMove();
    ASSERT_TRUE(undo());
    game::BubbleCell* ice = field()->getCell(4, 0);
    ASSERT_EQ(ice->getKind(), 11);
    EXPECT_TRUE(ice->isClearGoalKind());
    ice->onHitByExplosion();
    EXPECT_EQ(ice->getKind(), 3);
}

struct SpecialCase {
    const char* name;
    std::int32_t code;  // the level code of the ball
};

class SpecialUndo : public UndoTest, public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(SpecialUndo, a_special_ball_out_of_the_move_comes_back_as_itself)
{
    start(moveLevel());
    // Column 4 stays out of the move's line and fall.
    field()->getCell(4, 0)->removeBall();
    field()->placeBall(game::createBallByCode(GetParam().code), 4, 0);
    const game::BaseBall* placed = ballAt(4, 0);
    const std::int32_t kind = placed->getSpecialKind();
    const std::int32_t colour = placed->getColour();
    playTheMove();
    ASSERT_EQ(ballAt(4, 0), placed);
    ASSERT_TRUE(undo());
    settle();
    const game::BaseBall* restored = field()->getCell(4, 0)->getBallRaw();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->getSpecialKind(), kind);
    EXPECT_EQ(restored->getColour(), colour);
}

INSTANTIATE_TEST_SUITE_P(Specials, SpecialUndo,
                         ::testing::Values(SpecialCase{"wheel", 11}, SpecialCase{"butterfly", 1003},
                                           SpecialCase{"bomb", 203}, SpecialCase{"reflector", 12},
                                           SpecialCase{"colour_pot", 18}),
                         [](const ::testing::TestParamInfo<SpecialCase>& info) { return info.param.name; });

// On a time level the seconds a ball carries stay on that ball through an undo: the rebuilt
// board neither drops them nor hands new ones to balls that had none.
TEST_F(UndoTest, undo_in_a_time_level_keeps_the_bonus_seconds_on_the_balls_that_carried_them)
{
    LevelSetup setup = moveLevel();
    setup.type = "time";
    setup.extra = R"(,"timeLimit":"60")";
    start(setup);
    ballAt(4, 0)->setBonusTime(5);  // out of the move's line and fall
    // The generator's random timer is due: a ball it builds may take seconds of its own.
    game::GGame* level = game::GGame::getInstance();
    level->randomTimerArmed = true;
    level->randomTimerNext = 0;
    auto bonusTimes = [this] {
        std::string text;
        for (const auto& rowCells : field()->getCells()) {
            for (const game::BubbleCell* cell : rowCells) {
                const game::BaseBall* ball = cell->getBallRaw();
                text += (ball != nullptr ? std::to_string(ball->getBonusTime()) : std::string("_")) + " ";
            }
            text += "/ ";
        }
        return text;
    };
    const std::string before = bonusTimes();
    playTheMove();
    ASSERT_TRUE(undo());
    settle();
    EXPECT_EQ(ballAt(4, 0)->getBonusTime(), 5);
    EXPECT_EQ(bonusTimes(), before);
}

// The seconds a bonus ball gave the clock during the undone move go back with the move: the
// clock runs to where it did before, and the ball carries them again.
TEST_F(UndoTest, undo_in_a_time_level_takes_back_the_seconds_the_move_added_to_the_clock)
{
    LevelSetup setup = moveLevel();
    setup.type = "time";
    setup.extra = R"(,"timeLimit":"60")";
    start(setup);
    run(10.0);  // seconds gone, so that five more stay within the level's limit
    ballAt(0, 4)->setBonusTime(5);  // in the move's line
    game::GameTimer* clock = game::GameTimer::getInstance();
    ASSERT_NE(clock, nullptr);
    const std::int32_t limit = clock->getTickLimit();
    playTheMove();
    run(1.0);
    settle();
    ASSERT_EQ(clock->getTickLimit(), limit + 5) << "the move's bonus ball added its seconds";
    ASSERT_TRUE(undo());
    EXPECT_EQ(clock->getTickLimit(), limit);
    EXPECT_EQ(ballAt(0, 4)->getBonusTime(), 5);
}

// The hint comes back on the board an undo brings back, as after any settled turn: the undo by
// the booster and the one bought on a lost level.
class UndoHint : public UndoTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UndoHint, the_hint_shows_again_on_the_board_an_undo_brings_back)
{
    const bool bought = GetParam();
    LevelSetup setup = moveLevel();
    if (bought) setup.moveLimit = 1;
    game::BubbleMain* main = start(setup);
    playTheMove();
    run(4.0);  // a board the move leaves without a move is dealt anew
    settle();
    ASSERT_EQ(game::FieldMechanics::isLevelFinished(), bought);
    ASSERT_TRUE(bought ? main->turnBack() : undo());
    settle();
    ASSERT_TRUE(game::FieldMechanics::isBoardAtRest());
    game::BubbleSuggest* suggest = field()->getSuggest();
    EXPECT_NE(suggest->getActionByTag(game::BubbleSuggest::kHintTimerTag), nullptr) << "the hint waits";
    run(5.1);
    EXPECT_EQ(suggest->getActionByTag(game::BubbleSuggest::kHintTimerTag), nullptr) << "and has shown";
    const std::vector<game::BubbleCell*> shown = suggest->getCells();
    EXPECT_EQ(shown.size(), 3u) << "the balls of a move of the restored board";
    for (const game::BubbleCell* cell : shown) EXPECT_NE(cell->getBall(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Undos, UndoHint, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "bought_on_a_lost_level" : "by_the_booster");
                         });

TEST_F(UndoTest, undo_in_a_collect_level_brings_the_goal_counters_back_exactly)
{
    LevelSetup setup = moveLevel();
    setup.type = "collect";
    setup.extra = ",\"collectionModeCrystalsColor\":\"5\",\"collectionModeCrystalsTotal\":\"20\"";
    start(setup);
    game::setSideGoalCounters({{"crystalsCount", 4}});
    ASSERT_EQ(game::getSideGoalText(1), "4/20");
    const auto counters = game::getSideGoalCounters();
    playTheMove();
    ASSERT_NE(game::getSideGoalText(1), "4/20") << "the move cleared colour 5";
    EXPECT_EQ(game::BoosterTurnBack::getCurrentFrame()->collectCounters, counters);
    ASSERT_TRUE(undo());
    EXPECT_EQ(game::getSideGoalCounters(), counters);
    EXPECT_EQ(game::getSideGoalText(1), "4/20");
}

TEST_F(UndoTest, undo_in_an_ingredient_level_keeps_every_ingredient_still_to_come)
{
    // Two ingredients to bring down: one stands on the board from the start, one is to come.
    LevelSetup setup = moveLevel();
    setup.type = "ingrid";
    setup.crysMap[0][0] = 8;
    setup.extra = R"(,"ingredients":["2"])";
    start(setup);
    const game::IngredientCounter before = game::GGame::getInstance()->ingredients.at(8);
    ASSERT_EQ(before.toSpawn, 1);
    playTheMove();
    ASSERT_TRUE(undo());
    settle();
    const game::IngredientCounter after = game::GGame::getInstance()->ingredients.at(8);
    EXPECT_EQ(after.toSpawn, before.toSpawn) << "the ingredient on the restored board was taken from those to come";
    EXPECT_EQ(after.collected, before.collected);
    EXPECT_EQ(ballAt(0, 0)->getColour(), 8);
}

TEST_F(UndoTest, a_snapshot_outside_collect_levels_holds_no_collect_counters)
{
    start(moveLevel());
    playTheMove();
    EXPECT_TRUE(game::BoosterTurnBack::getCurrentFrame()->collectCounters.empty());
}

TEST_F(UndoTest, a_turret_comes_back_armable_with_one_rocket_and_a_standing_turret_keeps_one)
{
    Rows tiles = boardtest::plainTiles(5, 5);
    tiles[1][1] = 27;
    tiles[1][3] = 27;
    start(moveLevel(tiles));
    playTheMove();
    run(3.0);  // the move leaves no move: the reshuffle animates
    settle();
    const auto strike = makeBooster("1", "strike");
    ASSERT_TRUE(useOn(*strike, 1, 1));
    run(0.5);
    settle();
    ASSERT_EQ(game::CellRocketTurret::liveList().size(), 1u) << "the struck turret is gone";
    ASSERT_TRUE(undo());
    ASSERT_EQ(game::CellRocketTurret::liveList().size(), 2u);
    EXPECT_EQ(field()->getCell(1, 1)->getKind(), 27);
    EXPECT_EQ(rocketsOn(1, 1), 1);
    EXPECT_EQ(rocketsOn(3, 1), 1) << "no rocket left behind under the restored one";
    game::CellRocketTurret* turret = game::CellRocketTurret::findForCell(field()->getCell(1, 1));
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(field()->getCell(1, 1)->obstacle, turret);
    turret->hit();
    EXPECT_TRUE(game::CellRocketTurret::processTurn());
    EXPECT_EQ(field()->getCell(1, 1)->getKind(), 1);
    run(0.5);
    settle();
}

TEST_F(UndoTest, moves_given_back_stay_given_after_an_undo)
{
    start(moveLevel());
    for (int move = 0; move < 2; ++move) director->getEventDispatcher()->dispatchCustomEvent("do_move");
    ASSERT_EQ(game::GGame::getInstance()->movesUsed, 2);
    game::BubbleMain::getInstance()->addMoves(2);
    EXPECT_EQ(game::BoosterTurnBack::getCurrentFrame()->movesUsed, 0);
    ASSERT_TRUE(game::BoosterTurnBack::restoreFrame());
    EXPECT_EQ(game::GGame::getInstance()->movesUsed, 0);
    settle();
}

// The turns bought for the time bombs after one went off stay bought when the player then takes
// the move back, as bought moves do.
TEST_F(UndoTest, bomb_turns_bought_after_a_bomb_went_off_stay_given_after_an_undo)
{
    game::BubbleMain* main = start(moveLevel());
    game::BaseBall* bomb = ballAt(4, 0);  // out of the move's line and fall
    bomb->setSpecialKind(game::BallKind::kTimeBomb, false);
    bomb->setBombTimer(1);
    playTheMove();
    ASSERT_EQ(game::getLevelEndCode(), game::LevelEndReason::kTimeBomb);
    main->addTimeToBombs(5);
    settle();
    ASSERT_FALSE(game::FieldMechanics::isLevelFinished());
    ASSERT_EQ(ballAt(4, 0)->getBombTimer(), 5);
    ASSERT_TRUE(undo());
    ASSERT_EQ(ballAt(4, 0)->getSpecialKind(), game::BallKind::kTimeBomb);
    EXPECT_EQ(ballAt(4, 0)->getBombTimer(), 6) << "the turn before the move and the five bought";
    playTheMove();
    EXPECT_FALSE(game::FieldMechanics::isLevelFinished()) << "the bomb has turns left";
    EXPECT_EQ(ballAt(4, 0)->getBombTimer(), 5);
}

TEST_F(UndoTest, the_turn_back_after_a_lost_level_plays_on_from_the_board_before_the_last_move)
{
    LevelSetup setup = moveLevel();
    setup.moveLimit = 1;
    game::BubbleMain* main = start(setup);
    EXPECT_FALSE(main->turnBack()) << "no move to take back";
    const std::string before = board();
    playTheMove();
    run(2.0);
    settle();
    ASSERT_TRUE(game::FieldMechanics::isLevelFinished());
    ASSERT_EQ(screens.gameOverDialogs, 1);
    EXPECT_TRUE(main->turnBack());
    settle();
    EXPECT_FALSE(game::FieldMechanics::isLevelFinished());
    EXPECT_EQ(board(), before);
    EXPECT_EQ(game::GGame::getInstance()->movesUsed, 0);
    EXPECT_EQ(screens.waves, 1);
    EXPECT_TRUE(game::FieldMechanics::isBoardReady());
    EXPECT_FALSE(main->turnBack()) << "one turn-back per move";
}

}  // namespace undo_test
}  // namespace
