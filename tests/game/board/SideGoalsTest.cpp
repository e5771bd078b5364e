// The collect level's side goals: what counting one does to the score and the display.

#include "BoardTestSupport.h"

#include "board/SideGoals.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerCustom.h"
#include "shell/GameDispatcher.h"
#include "shell/GameEvents.h"

namespace {
namespace side_goals_test {

using boardtest::BoardTest;
using boardtest::LevelSetup;

// A special ball counted for its goal is worth 1000 points: the display must hear of them when
// they are added, not at whatever changes the score next.
TEST_F(BoardTest, a_special_ball_counted_for_its_goal_adds_1000_points_and_tells_the_display)
{
    LevelSetup setup;
    setup.type = "collect";
    setup.tileMap = boardtest::plainTiles(3, 5);
    start(setup);
    game::setupSideGoals("collect", 0, 0, "", 0, "stripe", 2, "", 0, 0, 0, 0);
    engine::EventDispatcher* bus = game::getGameDispatcher();
    bus->setEnabled(true);
    int heard = 0;
    engine::EventListenerCustom* listener =
        bus->addCustomEventListener(game::GameEvents::kUpdateScore, [&heard](engine::EventCustom*) { ++heard; });
    const std::int64_t before = game::GGame::getInstance()->getScore();

    EXPECT_TRUE(game::countSpecialGoal("stripe", nullptr));
    EXPECT_EQ(game::GGame::getInstance()->getScore(), before + 1000);
    EXPECT_EQ(heard, 1) << "the score label and bar are told of the 1000 points";
    EXPECT_EQ(game::getSideGoalText(1), "1/2");
    EXPECT_FALSE(game::countSpecialGoal("bomb", nullptr)) << "another special counts nothing";
    EXPECT_EQ(game::GGame::getInstance()->getScore(), before + 1000);
    EXPECT_EQ(heard, 1);
    bus->removeEventListener(listener);
    bus->setEnabled(false);
}

}  // namespace side_goals_test
}  // namespace
