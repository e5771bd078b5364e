#pragma once

// The controller that brings the board back to rest after anything changes it: resolve, let the
// balls fall and new ones enter, resolve again until nothing matches, then end the turn, check
// that a move is left (reshuffling when none is) and start the move hint. One module of
// process-wide state bound to the live field.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace game {

class BaseBall;
class BubbleField;

/// A list of balls that holds a reference to each, so a ball that leaves the board while listed
/// stays valid until the list goes.
class BallList {
public:
    explicit BallList(std::vector<BaseBall*> balls);
    ~BallList();
    BallList(const BallList&) = delete;
    BallList& operator=(const BallList&) = delete;
    const std::vector<BaseBall*>& balls() const { return _balls; }

private:
    std::vector<BaseBall*> _balls;
};

namespace FieldMechanics {

using Step = std::function<void()>;

/// Shuffles of one remix attempt that may produce a ready-made line before the attempt counts.
constexpr int kUncountedShuffles = 50;
/// Counted remix attempts before the level ends.
constexpr int kRemixAttempts = 21;

/// Binds to the field, starts the level's board, resets the queue and listens for "next_step".
void init(BubbleField* field);
/// Stops listening and disables the queue.
void shutdown();

void setBoardReady(bool ready);
bool isBoardReady();
/// True while the balls of a reshuffle move to their new cells: the board is made ready when
/// they arrive.
bool isRemixing();
/// True when the board has no move, fall or burst left to play out and takes a swap.
bool isBoardAtRest();
bool isLevelFinished();
/// Sets levelFinished and stops the hint and level timers.
void onLevelFinished();
/// Clears levelFinished and the display's level-finished flag.
void resetLevelFinished();

/// The board part of starting a level: grid, fill, first hint or remix.
void startLevel();
/// The "next_step" listener: runs one pending step, or posts "FIN_DO_STEP" when none is left.
void onNextStep();
/// Balls fall and new balls enter, then the board resolves again.
void fallAndRefill();
/// Resolves the board; continues the settle loop or ends the turn.
void resolveBoard();
/// Resolves directly activated balls (`balls`, or the activated balls when null).
void resolveAfterActivation(const Step& continuation, bool defer, std::unique_ptr<std::vector<BaseBall*>> balls);
/// The last step of a settled turn: a move left starts the hint, none remixes.
void endTurn();
/// Reshuffles the balls until a move exists; ends the level when none can be found.
void remix();
/// The turn-back bought after a lost level (the gameplay layer has resumed play): waiting steps
/// are dropped, the board before the last move is restored, its background waves, the queue
/// starts afresh and the balls fall and refill. Nothing when no undo is available.
void restartAfterUndo();
/// The continuation of a rejected swap.
void onSwapRejected();
/// Shows a level's prescribed hint cells ([column, row] pairs).
void showLevelSuggestion(const std::vector<std::vector<std::int32_t>>& cells);

/// Pending continuations, one run per "next_step".
void appendPendingStep(const Step& step);
bool hasPendingSteps();
/// Destroys every pending continuation, last first.
void clearPendingSteps();
/// The balls the resolver treats as moved (the swapped pair), or null.
const std::vector<BaseBall*>* getActivatedBalls();
/// Replaces the activated balls (null clears them).
void setActivatedBalls(const std::vector<BaseBall*>* balls);

/// The end-of-turn chain of the gameplay layer, run when a resolution settles; true when it
/// has already run to its end for this settle (then it is not run again).
struct TurnChain {
    std::function<void()> run;
    std::function<bool()> isDone;
};
void setTurnChain(const TurnChain& chain);

}  // namespace FieldMechanics
}  // namespace game
