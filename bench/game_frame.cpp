// The game's frame cost: a cascading turn on a 9 x 9 board played frame by frame in the real
// scene under the head-up display (score, moves, score bar, goals), with the board's pictures,
// particle effects, floating scores and combo words on.
// Reports per frame the median and the 99th percentile of: the CPU time of all the process's
// threads (cpu_all_*: the main thread and the GL driver's rasteriser threads), the CPU time of
// the main thread alone (cpu_main_*), and the wall time; and, for drawn frames, the mean draw
// calls and the mean fill in screens (the window pixels the batched draws cover, overlaps
// counted each time, over the window's pixels; commands drawing themselves are not counted).
// Argument 1: whole frames, drawn headless (Mesa's software rasteriser does the drawing on the
// CPU); 0: the frame's update alone (scheduler, actions, board logic), without drawing.
// Argument 2: the window's width, 450 (450 x 800, the headless default) or 640 (640 x 1140, the
// design size). Argument 3: 1 the game's way (the background, the board's still frame, the
// bars and the booster items drawn once into the display's cached backdrop; the renderer brings
// draws of one picture together where that keeps the pixels), 0 everything drawn every frame in
// the order of the scene, as before.
#include "board/AnimationQueue.h"
#include "board/BoardScreens.h"
#include "board/BubbleField.h"
#include "board/BubbleMain.h"
#include "board/FieldMechanics.h"
#include "board/ToolBallSwapper.h"
#include "pieces/BaseBall.h"
#include "screens/GameDisplayScene.h"
#include "screens/GameLayer.h"
#include "screens/GameStartup.h"
#include "screens/LayoutPanel.h"
#include "screens/MenuLayer.h"
#include "shell/GGame.h"
#include "shell/GameRandom.h"
#include "shell/Localization.h"
#include "shell/Particle.h"

#include "2d/Animation.h"
#include "2d/AnimationCache.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/AutoreleasePool.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "base/PoolManager.h"
#include "event/EventDispatcher.h"
#include "platform/linux/GLViewImpl.h"
#include "renderer/Renderer.h"
#include "platform/linux/ProgramOptions.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "scene/Scheduler.h"
#include "storage/ContentKey.h"
#include "storage/FileUtils.h"
#include "storage/ZipUtils.h"

#include <benchmark/benchmark.h>

#include "BoardBenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
namespace game_frame_bench {

using boardbench::cascadeLevel;

struct AnimationSource {
    const char* name;
    const char* frameFormat;
    std::vector<int> numbers;
};

void addAnimation(const AnimationSource& source)
{
    engine::Vector<engine::SpriteFrame*> frames;
    for (int number : source.numbers) {
        char name[64];
        std::snprintf(name, sizeof name, source.frameFormat, number);
        if (engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
            frames.pushBack(f);
        }
    }
    if (!frames.empty()) {
        engine::AnimationCache::getInstance()->addAnimation(
            engine::Animation::createWithSpriteFrames(frames, 1.0f / 24.0f), source.name);
    }
}

/// The game's resource set and readers, the sheets the menu preloads, and the board's animations.
void loadGameArt()
{
    engine::ProgramOptions::current().resourceDirectory = COPPER_BUILT_RESOURCES;
    game::setGameSearchPaths();
    game::registerGameReaders();
    engine::ZipUtils::setContentKey(engine::ContentKey::configured());
    for (const char* sheet : game::MenuLayer::kPreloadSheets) {
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    }
    const AnimationSource animations[] = {
        {"FXbombH", "laserLoop%04d.png", {1, 2, 3, 4, 2, 3, 4}},
        {"FXbombCircle", "texiao%04d.png", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"FXcubeBall", "FXcubeBall_%03d.png", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
    };
    for (const AnimationSource& source : animations) addAnimation(source);
    game::resetLocalizedStrings();
}

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double mainThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double mean(const std::vector<double>& values)
{
    double sum = 0.0;
    for (double v : values) sum += v;
    return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

void BM_CascadingTurnFrames(benchmark::State& state)
{
    engine::setLogListener([](const std::string&) {});
    engine::ManualClock clock{std::chrono::steady_clock::now(), std::chrono::system_clock::now()};
    engine::ScopedClock clockScope{clock};
    const int width = static_cast<int>(state.range(1));
    engine::ProgramOptions::current().width = width;
    engine::ProgramOptions::current().height = width == 640 ? 1140 : 800;
    const bool gameWay = state.range(2) != 0;
    game::BubbleMain::setFrameInBackdrop(gameWay);
    game::GameLayer::setStillPicturesInBackdrop(gameWay);
    engine::Director* director = engine::Director::getInstance();
    engine::GLViewImpl* view = engine::GLViewImpl::create("bench");
    if (view == nullptr) {
        state.SkipWithError("no headless GL surface");
        return;
    }
    director->setOpenGLView(view);
    view->setDesignResolutionSize(640.0f, 1140.0f, engine::ResolutionPolicy::FIXED_WIDTH);
    loadGameArt();
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    const std::string level = cascadeLevel();
    game::GameRandom::seed(7);
    game::GGame::getInstance()->loadLevelFromText(1, level, "bench");
    // The head-up display, sized to the screen and set up before the board it places.
    game::GameLayer* hud = game::loadPanelLayout<game::GameLayer>(game::GameDisplayScene::kHudLayoutFile);
    hud->setContentSize(director->getVisibleSize());
    hud->setPosition(director->getVisibleOrigin());
    scene->addChild(hud);
    hud->setupHud();
    const bool drawn = state.range(0) != 0;
    auto frame = [&] {
        clock.advanceSeconds(1.0 / 60.0);
        if (drawn) {
            director->mainLoop();
        } else {
            director->getScheduler()->update(1.0f / 60.0f);
            engine::PoolManager::getInstance()->getCurrentPool()->clear();
        }
    };
    director->mainLoop();  // the scene starts running
    engine::Renderer* renderer = director->getRenderer();
    renderer->setFillMeasured(true);
    renderer->setBatchReordering(gameWay);
    const double windowPixels = static_cast<double>(width) * (width == 640 ? 1140.0 : 800.0);
    std::vector<double> cpu;
    std::vector<double> mainCpu;
    std::vector<double> wall;
    std::vector<double> draws;
    std::vector<double> fill;
    for (auto _ : state) {
        state.PauseTiming();
        game::GameRandom::seed(7);
        game::GGame::getInstance()->loadLevelFromText(1, level, "bench");
        game::BubbleMain* main = game::BubbleMain::create(1);
        scene->addChild(main);
        main->startPlay();
        frame();
        game::BubbleField* field = game::BubbleField::getInstance();
        game::BaseBall* a = field->getBallAt(2, 8);
        game::BaseBall* b = field->getBallAt(3, 8);
        state.ResumeTiming();

        game::ToolBallSwapper::getInstance()->onBallTouch(a);
        game::ToolBallSwapper::getInstance()->onBallClick(b);
        // The turn, then one second more for the floating scores and effects to play out.
        int tail = 60;
        for (int guard = 0; tail > 0 && guard < 5000; ++guard) {
            renderer->clearFill();
            const double cpuBegin = processCpuSeconds();
            const double mainBegin = mainThreadCpuSeconds();
            const auto wallBegin = std::chrono::steady_clock::now();
            frame();
            cpu.push_back(processCpuSeconds() - cpuBegin);
            mainCpu.push_back(mainThreadCpuSeconds() - mainBegin);
            draws.push_back(static_cast<double>(renderer->getDrawnBatches()));
            fill.push_back(renderer->getFilledPixels() / windowPixels);
            wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBegin).count());
            if (game::isAnimationQueueIdle() && !game::FieldMechanics::hasPendingSteps()) --tail;
        }

        state.PauseTiming();
        main->removeFromParent();
        game::Particle::releaseAll();
        frame();
        state.ResumeTiming();
    }
    state.counters["frames"] = static_cast<double>(cpu.size()) / static_cast<double>(state.iterations());
    state.counters["cpu_all_median_ms"] = percentile(cpu, 0.5) * 1000.0;
    state.counters["cpu_all_p99_ms"] = percentile(cpu, 0.99) * 1000.0;
    state.counters["cpu_main_median_ms"] = percentile(mainCpu, 0.5) * 1000.0;
    if (drawn) {
        state.counters["draw_calls"] = mean(draws);
        state.counters["fill_screens"] = mean(fill);
    }
    state.counters["wall_median_ms"] = percentile(wall, 0.5) * 1000.0;
    state.counters["wall_p99_ms"] = percentile(wall, 0.99) * 1000.0;
    renderer->setFillMeasured(false);
    renderer->setBatchReordering(true);
    game::BoardScreens::install(nullptr);
    game::resetLocalizedStrings();
    engine::Director::destroyInstance();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    engine::setLogListener(nullptr);
    game::BubbleMain::setFrameInBackdrop(true);
    game::GameLayer::setStillPicturesInBackdrop(true);
}
BENCHMARK(BM_CascadingTurnFrames)
    ->ArgNames({"drawn", "width", "cached"})
    ->Args({0, 450, 1})
    ->Args({1, 450, 0})
    ->Args({1, 450, 1})
    ->Args({1, 640, 0})
    ->Args({1, 640, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace game_frame_bench
}  // namespace
