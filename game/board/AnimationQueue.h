#pragma once

// The animation-event queue that paces every board change, and the board's event bus.
//
// Board changes are queued as batches of AnimationEvent and played one batch at a time: a batch's
// animations all start together, and the next batch starts when the last of them has finished.
// When nothing runs and nothing waits, "next_step" is posted on the board event bus.

#include "board/AnimationEvent.h"
#include "shell/BubblePosition.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {
class EventDispatcher;
class Ref;
}  // namespace engine

namespace game {

class BubbleCell;

using AnimationBatch = std::vector<AnimationEvent*>;
using CellGrid = std::vector<std::vector<BubbleCell*>>;
/// Cells hit by the current batch, by linear index column + row x columns.
using HitList = std::map<std::int32_t, BubblePosition>;

/// One floating score queued for the batch's score words.
struct FloatingWordsScoreData {
    std::int64_t score;
    std::int32_t colour;
    std::int32_t x;
    std::int32_t y;
    std::int32_t delay;
};

/// The board's event names.
namespace BoardEventNames {
constexpr const char* kNextStep = "next_step";
constexpr const char* kDoMove = "do_move";
constexpr const char* kAddScore = "ADD_SCORE";
constexpr const char* kAddBonusTime = "ADD_BONUS_TIME";
constexpr const char* kIngredientFallComplete = "INGRIDIENT_FALL_COMPLETE";
constexpr const char* kRedrawCell = "redraw_cell";
constexpr const char* kFinDoStep = "FIN_DO_STEP";
constexpr const char* kScoreFlowStepStart = "score_flow_step_start";
constexpr const char* kScoreFlowStepEnd = "score_flow_step_end";
}  // namespace BoardEventNames

/// The board's private dispatcher, made on first use and kept for the run.
engine::EventDispatcher* getBoardEventBus();
/// Posts `name` on the board bus with `payload` (none when null).
void postBoardEvent(const std::string& name, engine::Ref* payload);
/// Posts `name` with a pointer to the 64-bit value as payload; a negative value goes without.
void postBoardEvent(const std::string& name, std::int64_t value);
/// Adds `points` (a loss when negative) to the level's score and refreshes its display.
void addToLevelScore(std::int64_t points);

/// Enables the queue, releases every waiting event and empties batches and running animations.
void resetAnimationQueue();
/// Batches offered from now on are dropped.
void disableAnimationQueue();
/// False once the queue was disabled (batches are dropped) until it is reset.
bool isAnimationQueueEnabled();
/// Queues a batch (taking over its references); plays it at once when it is the only one.
void enqueueAnimationBatch(const AnimationBatch& batch);
/// Notes that `object` started an animation.
void addRunningAnimation(engine::Ref* object);
/// Notes that one animation of `object` finished; starts the next batch or posts "next_step".
void finishRunningAnimation(engine::Ref* object);
/// True when nothing runs and no batch waits.
bool isAnimationQueueIdle();
/// The number of animations running now.
std::size_t runningAnimationCount();
/// Plays the front batch (does nothing while animations run).
void playNextAnimationBatch();
/// Plays and forgets the sounds waiting for the idle moment.
void playPendingSounds();
/// Adds a sound to play when the board becomes idle.
void addPendingSound(const std::string& name);
/// Shows and scores the floating scores queued in this batch, grouped by combination.
void flushScoreWords();
/// Queues one floating score under a combination name (empty: "alone").
void queueFloatingScore(const std::string& combination, std::int64_t score, std::int32_t colour,
                        std::int32_t x, std::int32_t y, std::int32_t delay);
/// Limits a penalty so that the score keeps every star target already reached.
std::int64_t adjustNegativeScore(std::int64_t points);
/// Adds the blocking neighbours of (column, row) to the hit list.
void findNeighbourMatches(const CellGrid& grid, std::int32_t column, std::int32_t row, HitList& hits);
/// Adds the neighbours of (column, row) holding a reflector ball; `directions` empty: all four.
void findNeighbourReflectors(const CellGrid& grid, std::int32_t column, std::int32_t row,
                             HitList& hits, const std::vector<BubblePosition>& directions);
/// The hit list of the batch being played.
HitList& currentHitList();

/// The batch sound marks the ball steps raise.
enum class BatchSound { kSpecialCreated, kColourCube, kBomb, kBlitz, kBallDestroyed };
void raiseBatchSound(BatchSound sound);

/// Plays a board sound through the game's audio facade (quiet when audio is off).
void playBoardSound(const std::string& name);

}  // namespace game
