#pragma once

// Helpers of the board tests: levels written as small fixtures, a gameplay layer on a running
// root node, frames pumped through the scheduler with a manual clock, scripted swaps and a view
// of the board as text.

#include "board/AnimationQueue.h"
#include "board/BoardGeometry.h"
#include "board/MatchFinder.h"
#include "pieces/BallImage.h"
#include "event/EventDispatcher.h"
#include "event/EventCustom.h"
#include "event/EventListenerCustom.h"
#include "board/BoardScreens.h"
#include "board/BubbleField.h"
#include "board/BubbleMain.h"
#include "board/BubbleSuggest.h"
#include "board/FieldMechanics.h"
#include "board/ToolBallSwapper.h"
#include "pieces/BaseBall.h"
#include "shell/GGame.h"
#include "shell/GameRandom.h"

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "base/Clock.h"
#include "scene/Director.h"
#include "scene/Scheduler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace boardtest {

using Rows = std::vector<std::vector<int>>;

/// A level fixture: the members of a level file that the board reads.
struct LevelSetup {
    std::string type = "move";
    Rows tileMap;
    Rows crysMap;  // empty: random colours
    int moveLimit = 20;
    int colours = 5;
    std::vector<long long> targets = {100000, 200000, 300000};
    std::string extra;  // further members, JSON text starting with ","
};

inline std::string rowsJson(const Rows& rows)
{
    std::ostringstream out;
    out << "[";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        out << (r ? "," : "") << "[";
        for (std::size_t c = 0; c < rows[r].size(); ++c) out << (c ? "," : "") << rows[r][c];
        out << "]";
    }
    out << "]";
    return out.str();
}

inline std::string levelJson(const LevelSetup& setup)
{
    std::ostringstream out;
    out << "{\"type\":\"" << setup.type << "\",\"tileMap\":" << rowsJson(setup.tileMap)
        << ",\"moveLimit\":" << setup.moveLimit << ",\"numberOfColours\":" << setup.colours
        << ",\"scoreTargets\":[";
    for (std::size_t i = 0; i < setup.targets.size(); ++i) out << (i ? "," : "") << setup.targets[i];
    out << "]";
    if (!setup.crysMap.empty()) out << ",\"crysMap\":" << rowsJson(setup.crysMap);
    out << setup.extra << "}";
    return out.str();
}

/// A plain board of `rows` x `columns` cells of kind 1.
inline Rows plainTiles(int rows, int columns) { return Rows(static_cast<std::size_t>(rows), std::vector<int>(static_cast<std::size_t>(columns), 1)); }

/// A puzzle of `tiles` whose ball cells repeat five colours in shifted rows (no line) and whose
/// last row holds a move, so the level neither ends nor reshuffles at start; cells that hold
/// no ball get code 0.
inline LevelSetup obstacleLevel(const Rows& tiles)
{
    LevelSetup setup;
    setup.type = "puzzle";
    setup.tileMap = tiles;
    setup.crysMap = tiles;
    for (std::size_t r = 0; r < tiles.size(); ++r) {
        for (std::size_t c = 0; c < tiles[r].size(); ++c) {
            const int kind = tiles[r][c];
            const bool holdsBall = kind == 1 || kind == 3 || kind == 4 || kind == 26 || kind == 28 ||
                                   kind == 30 || kind == 31;
            setup.crysMap[r][c] = holdsBall ? static_cast<int>((c + r) % 5) + 1 : 0;
            // The last row starts 5 5 1 5: swapping its third and fourth balls makes a line.
            static const int kMoveRow[] = {5, 5, 1, 5};
            if (holdsBall && r + 1 == tiles.size() && c < 4) setup.crysMap[r][c] = kMoveRow[c];
        }
    }
    return setup;
}

/// Swipes the first swap (row by row) that the resolver accepts; false when none does.
inline bool playFirstMove(game::BubbleField* field)
{
    static const game::BubblePosition kSteps[] = {{1, 0}, {0, 1}};
    for (const auto& rowCells : field->getCells()) {
        for (game::BubbleCell* cell : rowCells) {
            for (const auto& step : kSteps) {
                const game::BubblePosition a(cell->getColumn(), cell->getRow());
                const game::BubblePosition b(a.column + step.column, a.row + step.row);
                game::BubbleCell* other = field->getCell(b.column, b.row);
                if (other == nullptr || !cell->hasMovableBall() || !other->hasMovableBall()) continue;
                game::BaseBall* first = cell->getBall();
                game::BaseBall* second = other->getBall();
                const std::vector<game::BaseBall*> pair{second, first};
                if (first != nullptr && second != nullptr &&
                    game::wouldSwapMatch(a, b, field->getCells(), &pair)) {
                    game::ToolBallSwapper::getInstance()->onBallTouch(first);
                    game::ToolBallSwapper::getInstance()->onBallClick(second);
                    return true;
                }
            }
        }
    }
    return false;
}

/// Screens that record what the board asks of them, with a settable time-up flag (the level
/// timer's own flag counts too) and, unless `quietBonus` is cleared, a bonus sequence that ends
/// at once.
struct RecordingScreens : game::BoardScreens {
    bool timeUp = false;
    bool quietBonus = true;
    int bonusSequences = 0;
    int winDialogs = 0;
    int gameOverDialogs = 0;
    int waves = 0;
    std::vector<std::string> sounds;
    void playWaveAnimation() override { ++waves; }
    bool isTimeUp() const override { return timeUp || game::BoardScreens::isTimeUp(); }
    void startBonusSequence(const std::function<void()>& done) override
    {
        ++bonusSequences;
        if (quietBonus) {
            done();
        } else {
            game::BoardScreens::startBonusSequence(done);
        }
    }
    void playSound(const std::string& name) override { sounds.push_back(name); }
    void stopMusic() override {}
    void openWinDialog(const std::function<void()>& onClose) override
    {
        ++winDialogs;
        onClose();
    }
    void openGameOverDialog(const std::function<void()>& onClose) override
    {
        ++gameOverDialogs;
        onClose();
    }
};

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game::GameRandom::seed(12345);
        director = engine::Director::getInstance();
        // The running game's dispatcher is enabled with its view; these tests have none.
        director->getEventDispatcher()->setEnabled(true);
        root = engine::Node::create();
        root->retain();
        root->onEnter();
        game::BoardScreens::install(&screens);
    }

    void TearDown() override
    {
        root->removeAllChildren();
        root->onExit();
        root->release();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        game::BoardScreens::install(nullptr);
        engine::Director::destroyInstance();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    /// Loads the fixture, builds the gameplay layer, starts play and lets the board settle.
    game::BubbleMain* start(const LevelSetup& setup, bool play = true)
    {
        game::GGame* level = game::GGame::getInstance();
        EXPECT_TRUE(level->loadLevelFromText(1, levelJson(setup), "fixture"));
        game::BubbleMain* main = game::BubbleMain::create(1);
        EXPECT_NE(main, nullptr);
        root->addChild(main);
        if (play) main->startPlay();
        settle();
        return main;
    }

    void frame(double seconds = 1.0 / 60.0)
    {
        clock.advanceSeconds(seconds);
        director->getScheduler()->update(static_cast<float>(seconds));
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    /// Pumps frames until the animation queue is idle and no step waits; the frames used.
    int settle(int maxFrames = 5000)
    {
        int frames = 0;
        while (frames < maxFrames && (!game::isAnimationQueueIdle() || game::FieldMechanics::hasPendingSteps())) {
            frame();
            ++frames;
        }
        EXPECT_LT(frames, maxFrames) << "the board never settled";
        return frames;
    }

    /// Pumps `seconds` of frames.
    void run(double seconds)
    {
        for (double t = 0; t < seconds; t += 1.0 / 60.0) frame();
    }

    game::BubbleField* field() const { return game::BubbleField::getInstance(); }
    game::BaseBall* ballAt(int column, int row) const { return field()->getBallAt(column, row); }

    /// The player swipes the ball at (c1, r1) towards (c2, r2), and the board settles.
    void swap(int c1, int r1, int c2, int r2)
    {
        game::ToolBallSwapper* swapper = game::ToolBallSwapper::getInstance();
        swapper->onBallTouch(ballAt(c1, r1));
        swapper->onBallClick(ballAt(c2, r2));
        settle();
    }

    /// The board as text: per cell the colour code (or "." without a ball), rows separated by
    /// "/"; a special kind follows its colour after ":".
    std::string board() const
    {
        std::string text;
        for (const auto& rowCells : field()->getCells()) {
            if (!text.empty()) text += "/";
            for (const game::BubbleCell* cell : rowCells) {
                const game::BaseBall* ball = cell->getBallRaw();
                if (ball == nullptr) {
                    text += cell->isHole() ? "_" : ".";
                    continue;
                }
                text += std::to_string(ball->getColour());
                if (ball->getSpecialKind() != 0) text += ":" + std::to_string(ball->getSpecialKind());
            }
        }
        return text;
    }

    /// True when a cell of the board holds `ball` (hidden or not).
    bool holdsBall(const game::BaseBall* ball) const
    {
        for (const auto& rowCells : field()->getCells()) {
            for (const game::BubbleCell* cell : rowCells) {
                if (cell->getBallRaw() == ball) return true;
            }
        }
        return false;
    }

    /// The number of balls of special kind `kind` on the board.
    int countKind(int kind) const
    {
        int count = 0;
        for (const auto& rowCells : field()->getCells()) {
            for (const game::BubbleCell* cell : rowCells) {
                const game::BaseBall* ball = cell->getBallRaw();
                count += ball != nullptr && ball->getSpecialKind() == kind ? 1 : 0;
            }
        }
        return count;
    }

    /// The number of cells of `kind`.
    int countCells(int kind) const
    {
        int count = 0;
        for (const auto& rowCells : field()->getCells()) {
            for (const game::BubbleCell* cell : rowCells) count += cell->getKind() == kind ? 1 : 0;
        }
        return count;
    }
    int kindAt(int column, int row) const { return field()->getCell(column, row)->getKind(); }

    /// Every cell that allows a ball holds one.
    bool everyFillableCellHoldsABall() const
    {
        for (const auto& rowCells : field()->getCells()) {
            for (const game::BubbleCell* cell : rowCells) {
                const bool fillable = (cell->getKind() != 0 && !cell->isBlockingKind()) ||
                                      cell->getKind() == 21 || cell->getKind() == 29;
                if (fillable && cell->getBallRaw() == nullptr) return false;
            }
        }
        return true;
    }

    engine::ManualClock clock{std::chrono::steady_clock::now(), std::chrono::system_clock::now()};
    engine::ScopedClock clockScope{clock};
    engine::Director* director = nullptr;
    engine::Node* root = nullptr;
    RecordingScreens screens;
};

}  // namespace boardtest
