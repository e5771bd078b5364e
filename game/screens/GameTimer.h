#pragma once

#include "scene/Node.h"

#include <cstdint>

namespace game {

/// The countdown of a "time" level: counts ticks up to a limit, refreshes the head-up display's
/// counters on every tick and, when the limit is reached, marks itself finished and lets the
/// board decide the end of the level. The board makes one for the level, configures it when the
/// level starts, stops it while the game is paused and adds bonus time to it. Draws nothing:
/// the display shows the time through its counters. One live instance.
class GameTimer : public engine::Node {
public:
    /// A new stopped timer, autoreleased and registered as the live one; null on failure.
    static GameTimer* create();
    /// The live timer, or null.
    static GameTimer* getInstance();
    ~GameTimer() override;

    /// `limit` ticks of `intervalMs` milliseconds from a count of 0; not finished.
    void configure(std::int32_t limit, std::int32_t intervalMs);
    /// Ticks every interval, the first one interval from now, counting on from the current count.
    void start();
    /// Stops ticking; the count stays.
    void stop();
    /// Stops ticking and sets the count to 0.
    void reset();
    void setFinished(bool flag) { finished = flag; }
    /// True once the count reached the limit, until the next `configure`.
    bool isFinished() const { return finished; }
    /// Raises the limit by `ticks`; with `cap` of 1 or more no more than `cap` ticks remain
    /// afterwards. Refreshes the display's counters.
    void addTime(std::int32_t ticks, std::int32_t cap);

    std::int32_t getTickCount() const { return tickCount; }
    std::int32_t getTickLimit() const { return tickLimit; }
    /// Ticks left before the limit (0 once it is reached or passed).
    std::int32_t getTicksLeft() const { return tickLimit > tickCount ? tickLimit - tickCount : 0; }
    float getInterval() const { return interval; }
    /// True while the tick is scheduled and not paused.
    bool isTicking() const;

    /// One tick (the scheduled callback).
    void tick(float delta);

private:
    GameTimer();
    void finish();

    bool finished = false;
    float interval = 1.0f;
    std::int32_t tickCount = 0;
    std::int32_t tickLimit = 0;
};

}  // namespace game
