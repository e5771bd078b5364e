// A player's touches at awkward moments of a level, through the real screens: the pause button
// pressed once the level is decided, and the like.
// Nothing may be lost or paid twice, and the level must end the way the board decided.
#include "LevelPlaySupport.h"

#include "board/BubbleMain.h"
#include "board/FieldMechanics.h"
#include "screens/GameDisplayScene.h"
#include "screens/GameLayer.h"
#include "screens/GameWinDialog.h"
#include "screens/PausePanelDialog.h"
#include "shell/PlayerRecords.h"

namespace {

using LevelInputTimingTest = screenstest::LevelPlayTest;

// Level 7 won by its stored line with a move to spare: the bonus turns that move into points
// before the win dialog. The pause button pressed meanwhile opens no pause dialog, so its Exit
// can never turn the won level into a quit one.
TEST_F(LevelInputTimingTest, the_pause_button_does_nothing_once_the_level_is_won)
{
    std::vector<std::array<double, 3>> colours;
    std::uint32_t seed = 0;
    std::vector<level_bot::Move> line;
    ASSERT_TRUE(winningLine(7, seed, line));
    const screenstest::RunSeedScope seeded(seed);
    enterLevel(colours, false, static_cast<int>(line.size()) + 1, seed, 7);
    if (HasFatalFailure()) return;
    game::User* user = game::User::getInstance();
    const int lives = user->lives;
    playLine(line);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(game::FieldMechanics::isLevelFinished());
    const struct {
        const char* moment;
        double after;
    } moments[] = {{"the winning move has settled", 0.0}, {"the bonus star flies", 1.2}};
    for (const auto& m : moments) {
        SCOPED_TRACE(m.moment);
        run(m.after);
        ASSERT_EQ(game::GameWinDialog::getInstance(), nullptr) << "still before the win dialog";
        tapNode(game::GameLayer::getInstance()->getChildByName("stopbtn"));
        EXPECT_EQ(game::PausePanelDialog::getInstance(), nullptr);
        if (game::PausePanelDialog::getInstance() != nullptr) game::PausePanelDialog::continueLevel();
    }
    waitForEndDialog();
    game::GameWinDialog* win = game::GameWinDialog::getInstance();
    ASSERT_NE(win, nullptr);
    tapNode(win->getPanel()->getChildByName("game_menubtn"));
    run(2.0);
    EXPECT_EQ(display->getEndCode(), 0) << "the level ends won";
    EXPECT_EQ(user->getLevel(), 8);
    EXPECT_EQ(user->lives, lives + 1) << "a won level gives its life back";
}

}  // namespace

