// A player's touches at awkward moments of a level, through the real screens: the pause button
// pressed once the level is decided, a booster taken while the board still moves, and the like.
// Nothing may be lost or paid twice, and the level must end the way the board decided.
#include "LevelPlaySupport.h"

#include "board/AnimationQueue.h"
#include "board/BubbleMain.h"
#include "board/FieldMechanics.h"
#include "board/MatchFinder.h"
#include "board/PeriodicStrike.h"
#include "pieces/ControllerBoosters.h"
#include "screens/BackKey.h"
#include "screens/BoosterNode.h"
#include "screens/GameDisplayScene.h"
#include "screens/GameLayer.h"
#include "screens/GameStartup.h"
#include "screens/GameWinDialog.h"
#include "screens/PausePanelDialog.h"
#include "shell/PlayerRecords.h"
#include "ui/TextBMFont.h"

namespace {

class LevelInputTimingTest : public screenstest::LevelPlayTest {
protected:
    /// Frames until the board is at rest, for at most `seconds`; whether it came to rest.
    bool restWithin(double seconds)
    {
        for (double t = 0; t < seconds && !game::FieldMechanics::isBoardAtRest(); t += frameSeconds) frame();
        return game::FieldMechanics::isBoardAtRest();
    }

    /// A swipe whose finger stays down, on the board it swapped, while `meanwhile` runs; then it
    /// is lifted.
    void swipeHolding(engine::Vec2 from, engine::Vec2 to, const std::function<void()>& meanwhile)
    {
        engine::TouchScript script;
        std::string error;
        const auto point = [](engine::Vec2 p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
        ASSERT_TRUE(engine::TouchScript::parse("0 began " + point(from) + "\n1 moved " + point(to) + "\n2 ended " + point(to) + "\n",
                                               script, error))
            << error;
        for (std::uint64_t f = 0; f < 2; ++f) {
            script.deliver(f, *director->getOpenGLView());
            frame();
        }
        meanwhile();
        script.deliver(2, *director->getOpenGLView());
        frame();
    }

    /// The cells of the board that hold no ball.
    static int emptyCells()
    {
        const game::BubbleField* field = game::BubbleField::getInstance();
        int empty = 0;
        for (const auto& row : field->getCells()) {
            for (const game::BubbleCell* cell : row) empty += cell->getKind() != 0 && cell->getBallRaw() == nullptr ? 1 : 0;
        }
        return empty;
    }

    /// Two neighbours in a row away from the board's edges whose swap makes a line, or makes
    /// none: false when there are none.
    static bool findSwap(bool makesLine, game::BubblePosition& from, game::BubblePosition& to)
    {
        const game::BubbleField* field = game::BubbleField::getInstance();
        for (int column = 1; column + 2 < 9; ++column) {
            for (int row = 2; row < 7; ++row) {
                if (field->getBallAt(column, row) == nullptr || field->getBallAt(column + 1, row) == nullptr) continue;
                const game::BubblePosition a(column, row);
                const game::BubblePosition b(column + 1, row);
                if (game::wouldSwapMatch(a, b, field->getCells(), nullptr) != makesLine) continue;
                from = a;
                to = b;
                return true;
            }
        }
        return false;
    }
};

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

// A booster taken while the swapped balls are still on their way is refused, as the swapper
// refuses a second swipe then: the board is not settled. Before, the strike went off in the
// middle of the swap, the board was left with a hole that nothing refilled, the pause button
// stopped working and the booster was paid for all that.
TEST_F(LevelInputTimingTest, a_booster_tapped_while_a_swap_moves_is_not_taken)
{
    std::vector<std::array<double, 3>> colours;
    enterLevel(colours, true);
    if (HasFatalFailure()) return;
    const struct {
        const char* name;
        bool makesLine;
    } cases[] = {{"a swap that makes no line (it goes back)", false}, {"a swap that makes a line", true}};
    game::GameLayer* hud = game::GameLayer::getInstance();
    game::BoosterNode* strike = hud->boosterNode(1);
    ASSERT_NE(strike, nullptr);
    game::BubbleField* field = game::BubbleField::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(settle());
        ASSERT_EQ(emptyCells(), 0);
        game::addUserBooster(1, 2 - game::getUserBoosterCount(1));
        strike->refresh();
        game::BubblePosition from;
        game::BubblePosition to;
        ASSERT_TRUE(findSwap(c.makesLine, from, to));
        // A second finger taps the booster and then a ball while the swiping one is still down.
        swipeHolding(centreOf(field->getBallAt(from.column, from.row)), centreOf(field->getBallAt(to.column, to.row)), [&] {
            ASSERT_FALSE(game::isAnimationQueueIdle()) << "the swapped balls are still on their way";
            tapNode(strike->getChildByName("btn_2"));
            EXPECT_EQ(game::ControllerBoosters::getInstance()->getCurrentBoosterId(), 0);
            tapNode(field->getBallAt(4, 7));
        });
        ASSERT_TRUE(restWithin(10.0)) << "the board settles";
        EXPECT_EQ(emptyCells(), 0) << "every cell holds a ball again";
        EXPECT_EQ(game::getUserBoosterCount(1), 2) << "nothing was used";
        EXPECT_EQ(strike->getCountLabel()->getString(), "2");
        game::BubbleMain::getInstance()->pauseGame();
        EXPECT_EQ(game::BubbleMain::getInstance()->pauseState(), game::BubbleMain::kPaused) << "the pause works";
        run(0.2);
        game::PausePanelDialog::continueLevel();
        run(0.2);
    }
}

// Level 49 strikes random cells after every sixth move: the wave holds the board for a moment,
// then the struck cells fall and refill as after any clearing. The pause button pressed in that
// moment waits, as it waits for a moving board; before, the pause dialog opened and behind it
// the board fell and refilled while the level was paused.
TEST_F(LevelInputTimingTest, the_pause_button_does_nothing_while_a_strike_wave_holds_the_board)
{
    std::vector<std::array<double, 3>> colours;
    enterLevel(colours, true, 0, 7, 49);
    if (HasFatalFailure()) return;
    std::mt19937 random(3);
    bool wave = false;
    for (int moves = 0; moves < 12 && !wave; ++moves) {
        ASSERT_TRUE(settle());
        ASSERT_FALSE(game::FieldMechanics::isLevelFinished());
        level_bot::Move move;
        ASSERT_TRUE(level_bot::chooseMove(*game::BubbleField::getInstance(), random, move));
        ASSERT_TRUE(swipeMove(move));
        for (int i = 0; i < 2000 && !wave && !game::FieldMechanics::isBoardAtRest(); ++i) {
            frame();
            wave = game::isSwirlBusy();
        }
    }
    ASSERT_TRUE(wave) << "a wave strikes after the sixth move";
    tapNode(game::GameLayer::getInstance()->getChildByName("stopbtn"));
    EXPECT_EQ(game::BubbleMain::getInstance()->pauseState(), game::BubbleMain::kPlaying);
    run(0.3);
    EXPECT_EQ(game::PausePanelDialog::getInstance(), nullptr) << "no pause dialog over the striking board";
    if (game::PausePanelDialog::getInstance() != nullptr) game::PausePanelDialog::continueLevel();
    ASSERT_TRUE(restWithin(10.0)) << "the board settles";
    EXPECT_EQ(emptyCells(), 0) << "every struck cell holds a ball again";
    tapNode(game::GameLayer::getInstance()->getChildByName("stopbtn"));
    EXPECT_EQ(game::BubbleMain::getInstance()->pauseState(), game::BubbleMain::kPaused) << "the pause works again";
    run(0.3);
    EXPECT_NE(game::PausePanelDialog::getInstance(), nullptr);
    game::PausePanelDialog::continueLevel();
    run(0.2);
}

// Level 9 is played against a 60-second clock. However play is interrupted (the pause dialog,
// the window sent to the background as the application does, both, the back key's question),
// the clock stands still meanwhile and the display shows the seconds it left off at; once play
// goes on the clock counts on from there and the board takes a swipe.
TEST_F(LevelInputTimingTest, a_time_levels_clock_stands_still_through_each_interruption)
{
    const struct {
        const char* name;
        bool pause;
        bool background;
        bool backKey;  // the way back: the question, then its own "Continue"
    } cases[] = {
        {"paused", true, false, false},
        {"in the background", false, true, false},
        {"paused, then in the background", true, true, false},
        {"paused, then the back key twice", true, false, true},
    };
    std::vector<std::array<double, 3>> colours;
    enterLevel(colours, true, 0, 7, 9);
    if (HasFatalFailure()) return;
    game::GameTimer* clock = game::GameTimer::getInstance();
    ASSERT_NE(clock, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(settle());
        run(2.5);
        const int counted = clock->getTickCount();
        if (c.pause) {
            tapNode(game::GameLayer::getInstance()->getChildByName("stopbtn"));
            run(0.3);
            ASSERT_NE(game::PausePanelDialog::getInstance(), nullptr);
        }
        if (c.background) {
            director->stopAnimation();
            ASSERT_TRUE(game::enterBackground());
            run(30.0);
            director->startAnimation();
            game::enterForeground();
            frame();
        }
        if (c.pause) run(5.0);
        EXPECT_EQ(clock->getTickCount(), counted) << "the clock stood still";
        expectHudAgrees(c.name);
        if (c.backKey) {
            ASSERT_TRUE(game::BackKey::press());
            run(0.3);
            ASSERT_TRUE(game::BackKey::press());
        } else if (c.pause) {
            tapNode(game::PausePanelDialog::getInstance()->getPanel()->getChildByName("continue_btn"));
        }
        run(0.3);
        EXPECT_EQ(game::PausePanelDialog::getInstance(), nullptr);
        EXPECT_EQ(game::BubbleMain::getInstance()->pauseState(), game::BubbleMain::kPlaying);
        run(1.0);
        EXPECT_EQ(clock->getTickCount(), counted + 1) << "the clock counts on";
        game::BubbleField* field = game::BubbleField::getInstance();
        game::BubblePosition from;
        game::BubblePosition to;
        ASSERT_TRUE(settle());
        ASSERT_TRUE(findSwap(true, from, to));
        const int before = game::GGame::getInstance()->movesUsed;
        swipe(centreOf(field->getBallAt(from.column, from.row)), centreOf(field->getBallAt(to.column, to.row)));
        EXPECT_EQ(game::GGame::getInstance()->movesUsed, before + 1) << "the board takes a swipe";
    }
}

}  // namespace
