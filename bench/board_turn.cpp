// One settled turn on a 9 x 9 board: a swap whose line drops balls into a second line (a
// cascade), played frame by frame until the board rests. Reports the CPU time of the whole turn
// and per frame (board logic and actions; headless, so no drawing).
#include "board/AnimationQueue.h"
#include "board/BoardScreens.h"
#include "board/BubbleField.h"
#include "board/BubbleMain.h"
#include "board/FieldMechanics.h"
#include "board/MatchFinder.h"
#include "board/ToolBallSwapper.h"
#include "pieces/BaseBall.h"
#include "shell/GGame.h"
#include "shell/GameRandom.h"

#include "base/AutoreleasePool.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "base/PoolManager.h"
#include "event/EventDispatcher.h"
#include "scene/Director.h"
#include "scene/Scheduler.h"

#include <benchmark/benchmark.h>

#include "BoardBenchSupport.h"

#include <algorithm>
#include <chrono>
#include <sstream>

namespace {

using boardbench::QuietScreens;
using boardbench::cascadeLevel;

// Each iteration builds the same board from the same seed with the timer paused, plays one swap
// until nothing moves, and tears everything down again, director included. Results are summed over
// the iterations and divided at the end.
void BM_SettledTurnWithCascade(benchmark::State& state)
{
    engine::setLogListener([](const std::string&) {});
    // Game time moves only when the frame loop advances this clock, by 1/60 s a frame, however
    // long the frame really takes.
    engine::ManualClock clock{std::chrono::steady_clock::now(), std::chrono::system_clock::now()};
    engine::ScopedClock clockScope{clock};
    QuietScreens screens;
    // Only a pointer to the local `screens` is passed, so it is taken back with install(nullptr)
    // before the function returns.
    game::BoardScreens::install(&screens);
    const std::string level = cascadeLevel();
    double frames = 0;
    double worstFrames = 0;
    double passes = 0;  // resolution passes per turn (2 or more: the turn cascaded)  // the sum over iterations of each turn's slowest frame
    double frameSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        game::GameRandom::seed(7);
        // Fetched anew in each iteration, because the teardown destroys the previous instance.
        engine::Director* director = engine::Director::getInstance();
        director->getEventDispatcher()->setEnabled(true);
        engine::Node* root = engine::Node::create();
        // This reference keeps the root alive through the pool clears in the frame loop; the
        // release() in the teardown balances it.
        root->retain();
        root->onEnter();
        game::GGame::getInstance()->loadLevelFromText(1, level, "bench");
        game::BubbleMain* main = game::BubbleMain::create(1);
        root->addChild(main);
        main->startPlay();
        game::BubbleField* field = game::BubbleField::getInstance();
        game::BaseBall* a = field->getBallAt(2, 8);
        game::BaseBall* b = field->getBallAt(3, 8);
        state.ResumeTiming();

        double worstFrame = 0;
        game::ToolBallSwapper::getInstance()->onBallTouch(a);
        game::ToolBallSwapper::getInstance()->onBallClick(b);
        // Both conditions are needed: the animation queue can be idle while the field still has
        // steps to carry out, and the turn is over only when neither has work.
        while (!game::isAnimationQueueIdle() || game::FieldMechanics::hasPendingSteps()) {
            const auto begin = std::chrono::steady_clock::now();
            // The clock moves before the update, so that everything run by the scheduler sees the
            // new frame's time.
            clock.advanceSeconds(1.0 / 60.0);
            director->getScheduler()->update(1.0f / 60.0f);
            engine::PoolManager::getInstance()->getCurrentPool()->clear();
            // Measured on the real steady clock, not on the manual one, and including the pool
            // clear.
            const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            worstFrame = std::max(worstFrame, spent);
            frameSeconds += spent;
            ++frames;
        }

        worstFrames += worstFrame;
        // Read before the teardown; a comboChain of 3 adds 2 passes.
        passes += game::comboChain - 1;
        state.PauseTiming();
        root->removeAllChildren();
        root->onExit();
        root->release();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::Director::destroyInstance();
        // A second clear, for objects that destroying the director may have left in the pool.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    state.counters["frames_per_turn"] = frames / static_cast<double>(state.iterations());
    state.counters["passes_per_turn"] = passes / static_cast<double>(state.iterations());
    state.counters["ms_per_frame"] = frames > 0 ? frameSeconds * 1000.0 / frames : 0.0;
    // The mean of each turn's slowest frame, not the slowest of all: turns peaking at 2 ms and 4
    // ms report 3.
    state.counters["worst_frame_ms"] = worstFrames * 1000.0 / static_cast<double>(state.iterations());
    game::BoardScreens::install(nullptr);
    engine::setLogListener(nullptr);
}
BENCHMARK(BM_SettledTurnWithCascade)->Unit(benchmark::kMillisecond);

}  // namespace
