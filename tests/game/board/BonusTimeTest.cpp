// What happens between a won level with moves left and its bonus sequence.

#include "BoardTestSupport.h"

#include "board/LevelEnd.h"

namespace {
namespace bonus_time_test {

using boardtest::BoardTest;

/// Screens that note how many death crystals the board holds when the bonus sequence starts.
struct BonusScreens : boardtest::RecordingScreens {
    std::function<int()> countCrystals;
    int crystalsAtBonus = -1;
    void startBonusSequence(const std::function<void()>& done) override
    {
        crystalsAtBonus = countCrystals();
        done();
    }
};

TEST_F(BoardTest, death_crystals_are_disarmed_before_the_bonus_sequence_starts)
{
    BonusScreens bonusScreens;
    bonusScreens.countCrystals = [this] { return countKind(game::BallKind::kDeathCrystal); };
    game::BoardScreens::install(&bonusScreens);
    boardtest::LevelSetup setup;
    setup.tileMap = boardtest::plainTiles(3, 5);
    // Swiping (2, 1) down clears three balls of colour 1; a death crystal waits in the corner.
    setup.crysMap = {{16, 5, 6, 4, 5}, {5, 6, 1, 6, 4}, {1, 1, 2, 3, 6}};
    setup.moveLimit = 10;
    setup.targets = {50};
    start(setup);
    ASSERT_EQ(countKind(game::BallKind::kDeathCrystal), 1);
    swap(2, 1, 2, 2);
    run(2.0);
    EXPECT_EQ(game::getLevelEndCode(), game::LevelEndReason::kGoalMet);
    EXPECT_EQ(bonusScreens.crystalsAtBonus, 0);
    EXPECT_EQ(bonusScreens.winDialogs, 1);
    game::BoardScreens::install(&screens);
}

}  // namespace bonus_time_test
}  // namespace
