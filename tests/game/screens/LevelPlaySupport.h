#pragma once

// Levels played through the real screens: the display scene over the game's configuration, taps
// and swipes delivered through the view as a player's would be, the level bot's choice of swipe
// each turn, and level 1 entered from its map button through the start dialog.

#include "ScreensTestSupport.h"

#include "BotStrategy.h"
#include "WinningLines.h"

#include "board/AnimationQueue.h"
#include "board/BubbleField.h"
#include "board/FieldMechanics.h"
#include "pieces/BaseBall.h"
#include "screens/Dialog.h"
#include "screens/GameDisplayScene.h"
#include "screens/GameOverContinueDialog.h"
#include "screens/GameOverDialog.h"
#include "screens/GameWinDialog.h"
#include "screens/LevelBtnNode.h"
#include "screens/LevelLayer.h"
#include "screens/StartLevelDialog.h"
#include "screens/Tutorial.h"
#include "shell/GGame.h"
#include "shell/GameConfig.h"
#include "shell/GameRandom.h"
#include "support/GLTestContext.h"
#include "ui/Text.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace screenstest {

/// A run seeded as a stored line's game was (the board is dealt again from the seed when the
/// level starts); the tests after it draw from the system again.
struct RunSeedScope {
    explicit RunSeedScope(std::uint32_t seed) { game::GameRandom::setRunSeed(seed); }
    ~RunSeedScope() { game::GameRandom::reseedFromDevice(); }
    RunSeedScope(const RunSeedScope&) = delete;
    RunSeedScope& operator=(const RunSeedScope&) = delete;
};

class LevelPlayTest : public ScreensTest {
protected:
    game::GameDisplayScene* display = nullptr;
    /// The run's seed while a test plays a stored line.
    std::optional<RunSeedScope> seededRun;

    void makeDisplay()
    {
        // The game's configuration (levels, their targets, the boosters), as the menu loads it.
        ASSERT_TRUE(game::GameConfig::loadConfiguration(game::GameConfig::kFileName));
        display = game::GameDisplayScene::create();
        ASSERT_NE(display, nullptr);
        director->replaceScene(display);
        // The level bot plays these levels freely: the tutorial's steps (TutorialTest) go.
        if (game::Tutorial* tutorial = game::Tutorial::getInstance()) tutorial->removeFromParent();
        // The director switches scenes as it draws: the first frame is drawn even in a test
        // that plays undrawn.
        frame(true);
        run(0.5 - frameSeconds);
    }

    /// A press on the map's button of `level` (its handler, as the button calls it).
    void pressLevelButton(int level)
    {
        game::LevelBtnNode* button = display->getLevelLayer()->getLevelButton(level);
        ASSERT_NE(button, nullptr);
        button->onStartGame(nullptr, game::TouchType::BEGAN);
        button->onStartGame(nullptr, game::TouchType::ENDED);
        frame();
    }

    /// Frames until the board is idle and takes a swipe, or the level has ended.
    bool settle()
    {
        for (int i = 0; i < 3000; ++i) {
            if (game::FieldMechanics::isLevelFinished()) return true;
            if (game::FieldMechanics::isBoardAtRest()) return true;
            frame();
        }
        return false;
    }

    /// Plays the level on screen with the level bot's choice of swipe each turn (its choices
    /// follow the seed), until the level ends or `most` swipes are made; the number of swipes
    /// taken.
    int playBySwipes(std::uint32_t seed, int most = 60)
    {
        std::mt19937 random(seed);
        int swipes = 0;
        while (swipes < most && settle() && !game::FieldMechanics::isLevelFinished()) {
            const game::BubbleField* field = game::BubbleField::getInstance();
            level_bot::Move move;
            if (field == nullptr || !level_bot::chooseMove(*field, random, move) || !swipeMove(move)) break;
            ++swipes;
        }
        return swipes;
    }

    /// Swipes the ball of a move's first cell into its second; false when either has no ball.
    bool swipeMove(const level_bot::Move& move)
    {
        const game::BubbleField* field = game::BubbleField::getInstance();
        const game::BaseBall* from = field != nullptr ? field->getBallAt(move.fromColumn, move.fromRow) : nullptr;
        const game::BaseBall* to = field != nullptr ? field->getBallAt(move.toColumn, move.toRow) : nullptr;
        if (from == nullptr || to == nullptr) return false;
        swipe(centreOf(from), centreOf(to));
        return true;
    }

    /// The stored winning line of `level`: the seed and the swaps of a game the level bot won.
    static bool winningLine(int level, std::uint32_t& seed, std::vector<level_bot::Move>& moves)
    {
        for (const level_bot::WinningLine& line :
             level_bot::readWinningLines(std::string(COPPER_LEVEL_SOURCES) + "/winning_lines.txt")) {
            if (line.level != level || !line.error.empty()) continue;
            seed = line.seed;
            moves = line.moves;
            return true;
        }
        return false;
    }

    /// Plays `moves` on screen, a swipe each once the board takes one; the swipes made.
    int playLine(const std::vector<level_bot::Move>& moves)
    {
        int swipes = 0;
        for (const level_bot::Move& move : moves) {
            if (!settle() || game::FieldMechanics::isLevelFinished() || !swipeMove(move)) break;
            ++swipes;
        }
        return swipes;
    }

    /// Frames until the win dialog, the lose dialog or the continue offer of a lost level is
    /// shown (the bonus sequence may come first), for at most `seconds` of game time.
    void waitForEndDialog(int seconds = 60)
    {
        for (int i = 0; i < seconds / frameSeconds; ++i) {
            const game::Dialog* shown = game::GameWinDialog::getInstance();
            if (shown == nullptr) shown = game::GameOverDialog::getInstance();
            if (shown == nullptr) shown = game::GameOverContinueDialog::getInstance();
            if (shown != nullptr && shown->getState() == game::kDialogShown) break;
            frame();
        }
        run(1.0);
    }

    /// The mean colour of the drawn frame (RGB, 0 to 255).
    static std::array<double, 3> meanColour()
    {
        const std::vector<std::uint8_t> pixels = engine::test::readPixels(0, 0, kViewWidth, kViewHeight);
        std::array<double, 3> sum{0, 0, 0};
        for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
            for (int c = 0; c < 3; ++c) sum[c] += pixels[i + c];
        }
        const double count = static_cast<double>(pixels.size() / 4);
        for (double& channel : sum) channel /= count;
        return sum;
    }

    static double distance(const std::array<double, 3>& a, const std::array<double, 3>& b)
    {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    }

    /// Into level 1 with as many moves as its stored winning line has, in a run seeded as the
    /// line's was (to the end of the test): played, `line` ends the level with its last swipe and
    /// the win dialog follows at once (moves left would first be turned into points).
    void enterLevelOneToWin(std::vector<std::array<double, 3>>& colours, std::vector<level_bot::Move>& line)
    {
        std::uint32_t seed = 0;
        ASSERT_TRUE(winningLine(1, seed, line));
        seededRun.emplace(seed);
        enterLevel(colours, false, static_cast<int>(line.size()), seed);
    }

    /// From the map through the start dialog into a level (level 1 unless named): the screens'
    /// mean colours on the way.
    /// `onStart`, when given, sees the start dialog before Play is pressed.
    void enterLevel(std::vector<std::array<double, 3>>& colours, bool unreachableTargets, int moveLimit = 0,
                    std::uint32_t seed = 7, int levelNumber = 1,
                    const std::function<void(game::StartLevelDialog*)>& onStart = {})
    {
        if (levelNumber > 1) game::User::getInstance()->raiseLevel(levelNumber);
        makeDisplay();
        game::GameRandom::seed(seed);
        colours.push_back(meanColour());  // the map
        pressLevelButton(levelNumber);
        run(0.6);
        game::StartLevelDialog* start = game::StartLevelDialog::getInstance();
        ASSERT_NE(start, nullptr) << "the level button opens the start dialog";
        ASSERT_EQ(start->getState(), game::kDialogShown);
        colours.push_back(meanColour());  // the start dialog over the map
        auto* goal = dynamic_cast<engine::ui::Text*>(start->getPanel()->getChildByName("node1")->getChildByName("tfCond1"));
        ASSERT_NE(goal, nullptr);
        if (levelNumber == 1) {
            const std::string moves = std::to_string(game::GGame::getInstance()->moveLimit);
            EXPECT_NE(goal->getString().find(moves), std::string::npos) << "the moves of level 1: " << goal->getString();
        }
        if (onStart) onStart(start);
        if (unreachableTargets) game::GGame::getInstance()->scoreTargets = {1000000000, 2000000000, 3000000000};
        if (moveLimit > 0) game::GGame::getInstance()->moveLimit = moveLimit;
        tapNode(start->getPanel()->getChildByName("play"));
        run(0.5);
        ASSERT_EQ(display->getMode(), game::GameDisplayScene::kModeGameplay);
        EXPECT_EQ(game::StartLevelDialog::getInstance(), nullptr) << "the start dialog has gone";
        colours.push_back(meanColour());  // the head-up display over the board
    }
};

}  // namespace screenstest
