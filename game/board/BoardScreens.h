#pragma once

#include "math/Rect.h"
#include "math/Vec2.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class CachedLayer;
}

namespace game {

/// What the board needs of the game screens: the head-up display, the level timer, the
/// tutorial, the floating words, the dialogs and the bonus sequence. The screens fill it by
/// installing their own implementation with `BoardScreens::install`. The defaults run the
/// gameplay layer's level timer, the floating words layer and the real bonus sequence, and show
/// nothing else (dialogs close at once, no display, no tutorial), so the board runs and is tested
/// without any screen.
class BoardScreens {
public:
    virtual ~BoardScreens() = default;

    /// The installed screens (the quiet default when none is).
    static BoardScreens& get();
    /// Installs `screens` (not owned; null restores the default).
    static void install(BoardScreens* screens);

    // Head-up display.
    virtual bool isLevelFinishedShown() const { return levelFinishedShown; }
    virtual void setLevelFinished(bool finished) { levelFinishedShown = finished; }
    /// The display's final phase (the bonus-time look).
    virtual bool isFinalPhase() const { return false; }
    virtual void setFinalPhase(bool /*on*/) {}
    /// The board background's wave (an undo restored the board).
    virtual void playWaveAnimation() {}
    /// Redraws moves or time and the goal counters.
    virtual void updateCounters() {}
    /// True while the display's booster mode takes the touches on balls.
    virtual bool isBoosterModeActive() const { return false; }
    /// True while a board booster is in hand.
    virtual bool isBoosterInHand() const { return false; }
    /// Where the board stands and its scale, as laid out by the display (origin, 1 by default).
    virtual engine::Vec2 boardOrigin() const { return engine::Vec2::ZERO; }
    virtual float boardScale() const { return 1.0f; }
    /// The display's still background, drawn once and then shown as one picture; the board lays
    /// its own still frame into it, in the display's coordinates. Null by default: the board
    /// then draws its frame itself.
    virtual engine::CachedLayer* boardBackdrop() { return nullptr; }
    /// The screen area between the display's upper and lower bars, in world coordinates (the
    /// whole visible area by default).
    virtual engine::Rect boardArea() const;
    /// Where the moves counter stands, in world coordinates (the bonus stars leave from it; the
    /// top left of the board area by default).
    virtual engine::Vec2 movesLabelWorldPosition() const;
    /// The goal icons of a "collect" level, in world coordinates (the screen's top centre by
    /// default), and the count of a goal ball that has reached its icon.
    virtual engine::Vec2 goalIconWorldPosition(std::int32_t slot) const;
    virtual void updateCollectGoal(bool /*delivered*/) {}
    /// True once the display shows the collect goal of `slot` (1 or 2) met.
    virtual bool isGoalCompleteShown(std::int32_t /*slot*/) const { return false; }

    // Level timer of "time" levels: by default the gameplay layer's `GameTimer` (nothing
    // without one).
    virtual void setTimer(std::int32_t limitSeconds, std::int32_t tickMs);
    virtual void startTimer();
    virtual void stopTimer();
    virtual void resetTimer();
    /// The time-up flag.
    virtual bool isTimeUp() const;
    /// Bonus seconds; the time left never exceeds the level's time limit. None once the time
    /// is up.
    virtual void addTime(std::int32_t seconds);
    /// The tick the level timer runs to (its limit with the bonus seconds added), or -1 without
    /// a timer.
    virtual std::int32_t timerLimit() const;
    /// The level timer runs to `limit` again: bonus seconds added since are taken back, the time
    /// that has passed stays passed. Nothing without a timer.
    virtual void setTimerLimit(std::int32_t limit);

    // Tutorial: by default the installed tutorial (TutorialGate.h; nothing without one).
    virtual bool isTutorialActive() const;
    virtual bool tutorialHasMask() const;
    /// True when the tutorial refuses a touch at a world point (outside the cells it lets through).
    virtual bool isOutsideHighlight(const engine::Vec2& world) const;
    virtual void startTutorialStep();
    /// The level has ended: the tutorial starts the level's steps again next time.
    virtual void markTutorialLevelEnd();
    virtual void finishTutorial();

    // Floating words: by default on the live floating words layer (nothing without one).
    /// `points` after (delay + 3) x 70 ms.
    virtual void showScoreDelayed(std::int64_t points, std::int32_t colour, std::int32_t x, std::int32_t y,
                                  std::int32_t delay);
    /// `points` after `delay` seconds.
    virtual void showScoreStaggered(std::int64_t points, std::int32_t colour, std::int32_t x, std::int32_t y,
                                    float delay);
    virtual void showComboWord(std::int32_t chain, bool showImage);

    // Dialogs. `onClose` runs when the dialog is closed (the default closes at once).
    virtual void openWinDialog(const std::function<void()>& onClose) { onClose(); }
    virtual void openGameOverDialog(const std::function<void()>& onClose) { onClose(); }
    virtual void openPauseDialog() {}

    // Sounds (the game's audio facade by default).
    virtual void playSound(const std::string& name);
    /// The clearing and creating sounds that come in bursts, each at most once in a short
    /// window.
    virtual void playClearSound();
    virtual void playCreateSound();
    virtual void stopMusic();

    /// The bonus sequence of a won level with moves left; `done` runs when it ends. By default
    /// the real one (`startBonusSequence`, BonusSequence.h).
    virtual void startBonusSequence(const std::function<void()>& done);

private:
    bool levelFinishedShown = false;
};

}  // namespace game
