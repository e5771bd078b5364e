#pragma once

// Runs through the real screens of a level, driven by touches as a player's: the display scene
// (map, start dialog, head-up display over the board, end dialogs), taps on a node's centre,
// swipes from piece to piece, and frames until the board settles or the end dialog shows.

#include "ScreensTestSupport.h"

#include "BotStrategy.h"
#include "WinningLines.h"

#include "board/AnimationQueue.h"
#include "board/BubbleField.h"
#include "board/FieldMechanics.h"
#include "pieces/BaseBall.h"
#include "screens/GameDisplayScene.h"
#include "screens/GameOverDialog.h"
#include "screens/GameWinDialog.h"
#include "screens/LevelBtnNode.h"
#include "screens/LevelLayer.h"
#include "shell/GameConfig.h"

#include <random>
#include <string>
#include <vector>

namespace screenstest {

class LevelRunTest : public ScreensTest {
protected:
    game::GameDisplayScene* display = nullptr;

    void makeDisplay()
    {
        // The game's configuration (levels, their targets, the boosters), as the menu loads it.
        ASSERT_TRUE(game::GameConfig::loadConfiguration(game::GameConfig::kFileName));
        display = game::GameDisplayScene::create();
        ASSERT_NE(display, nullptr);
        director->replaceScene(display);
        run(0.5);
    }

    static engine::Vec2 centreOf(const engine::Node* node)
    {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }

    /// A tap on the centre of `node` through the view (down and up), then a frame.
    void tapNode(const engine::Node* node)
    {
        ASSERT_NE(node, nullptr);
        const engine::Vec2 at = centreOf(node);
        const float viewScale = static_cast<float>(kViewWidth) / 640.0f;
        const std::intptr_t id = 5;
        const float xs[] = {at.x * viewScale};
        const float ys[] = {(1140.0f - at.y) * viewScale};  // the view counts from the top
        director->getOpenGLView()->handleTouchesBegin(1, &id, xs, ys);
        director->getOpenGLView()->handleTouchesEnd(1, &id, xs, ys);
        frame();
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

    /// A swipe through the view from one point to another: down, moved, up, a frame each.
    void swipe(engine::Vec2 from, engine::Vec2 to)
    {
        engine::TouchScript script;
        std::string error;
        const auto point = [](engine::Vec2 p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
        const std::string text =
            "0 began " + point(from) + "\n1 moved " + point(to) + "\n2 ended " + point(to) + "\n";
        ASSERT_TRUE(engine::TouchScript::parse(text, script, error)) << error;
        for (std::uint64_t f = 0; f < 3; ++f) {
            script.deliver(f, *director->getOpenGLView());
            frame();
        }
    }

    /// A swipe from the piece at one end of `move` to the piece at the other; false when a
    /// cell of it holds no piece.
    bool swipeMove(const level_bot::Move& move)
    {
        const game::BubbleField* field = game::BubbleField::getInstance();
        if (field == nullptr) return false;
        const game::BaseBall* from = field->getBallAt(move.fromColumn, move.fromRow);
        const game::BaseBall* to = field->getBallAt(move.toColumn, move.toRow);
        if (from == nullptr || to == nullptr) return false;
        swipe(centreOf(from), centreOf(to));
        return true;
    }

    /// Frames until the board is idle and takes a swipe, or the level has ended.
    bool settle()
    {
        for (int i = 0; i < 3000; ++i) {
            if (game::FieldMechanics::isLevelFinished()) return true;
            const bool busy = !game::isAnimationQueueIdle() || game::FieldMechanics::hasPendingSteps();
            if (!busy && game::FieldMechanics::isBoardReady()) return true;
            frame();
        }
        return false;
    }

    /// Plays the level on screen with the level bot's choice of swipe each turn (its choices
    /// follow the seed), until the level ends; the number of swipes taken.
    int playBySwipes(std::uint32_t seed)
    {
        std::mt19937 random(seed);
        int swipes = 0;
        while (swipes < 60 && settle() && !game::FieldMechanics::isLevelFinished()) {
            const game::BubbleField* field = game::BubbleField::getInstance();
            level_bot::Move move;
            if (field == nullptr || !level_bot::chooseMove(*field, random, move) || !swipeMove(move)) break;
            ++swipes;
        }
        return swipes;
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

    /// Frames until the win or the lose dialog is shown (the bonus sequence may come first).
    void waitForEndDialog()
    {
        for (int i = 0; i < 60 * 60; ++i) {
            const game::Dialog* shown = game::GameWinDialog::getInstance();
            if (shown == nullptr) shown = game::GameOverDialog::getInstance();
            if (shown != nullptr && shown->getState() == game::kDialogShown) break;
            frame();
        }
        run(1.0);
    }
};

}  // namespace screenstest
