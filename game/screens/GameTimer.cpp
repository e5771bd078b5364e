#include "screens/GameTimer.h"

#include "board/BoardScreens.h"
#include "board/BubbleMain.h"

#include "scene/Scheduler.h"

#include <algorithm>
#include <new>

namespace game {

namespace {
namespace game_timer {

GameTimer* liveTimer = nullptr;

engine::SEL_SCHEDULE tickSelector() { return static_cast<engine::SEL_SCHEDULE>(&GameTimer::tick); }

}  // namespace game_timer
}  // namespace

GameTimer* GameTimer::create()
{
    auto* timer = new (std::nothrow) GameTimer();
    if (timer != nullptr && timer->init()) {
        timer->autorelease();
        return timer;
    }
    delete timer;
    return nullptr;
}

GameTimer* GameTimer::getInstance() { return game_timer::liveTimer; }

GameTimer::GameTimer() { game_timer::liveTimer = this; }

GameTimer::~GameTimer()
{
    if (game_timer::liveTimer == this) game_timer::liveTimer = nullptr;
}

void GameTimer::configure(std::int32_t limit, std::int32_t intervalMs)
{
    tickLimit = limit;
    interval = static_cast<float>(intervalMs) / 1000.0f;
    tickCount = 0;
    finished = false;
}

void GameTimer::start()
{
    unschedule(game_timer::tickSelector());
    // A timer paused when it finished ticks again once it is started anew.
    if (isRunning()) resume();
    schedule(game_timer::tickSelector(), interval, engine::kRepeatForever, interval);
}

void GameTimer::stop() { unschedule(game_timer::tickSelector()); }

void GameTimer::reset()
{
    tickCount = 0;
    unschedule(game_timer::tickSelector());
}

void GameTimer::addTime(std::int32_t ticks, std::int32_t cap)
{
    tickLimit += ticks;
    if (cap >= 1) tickLimit = std::min(tickCount + cap, tickLimit);
    BoardScreens::get().updateCounters();
}

bool GameTimer::isTicking() const
{
    auto* self = const_cast<GameTimer*>(this);
    return getScheduler()->isScheduled(game_timer::tickSelector(), self) && !getScheduler()->isTargetPaused(self);
}

void GameTimer::tick(float)
{
    // 1. Count while the limit is not passed (a lowered limit leaves the count above it). Pausing
    // does not hold back the ticks a long frame still owes in the same pass: a finished timer
    // takes none of them.
    if (finished || tickCount > tickLimit) return;
    ++tickCount;
    BoardScreens::get().updateCounters();
    // 2. The limit reached: the timer finishes.
    if (tickCount == tickLimit) finish();
}

void GameTimer::finish()
{
    BoardScreens::get().updateCounters();
    pause();
    finished = true;
    if (BubbleMain* board = BubbleMain::getInstance()) board->checkTurnEnd();
}

}  // namespace game
