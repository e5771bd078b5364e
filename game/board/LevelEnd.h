#pragma once

// Level-end evaluation: after every settled turn the goal of the level type is tested, then its
// failure condition; an ended level records its reason and opens its dialog at once or after the
// bonus time. Time bombs count down here too.

#include <cstdint>

namespace game {

/// Why a level ended.
namespace LevelEndReason {
constexpr std::int32_t kGoalMet = 0;
constexpr std::int32_t kMovesUsedUp = 1;
constexpr std::int32_t kTimeUp = 2;
constexpr std::int32_t kClearMovesUsedUp = 3;
constexpr std::int32_t kEndsAtOnce = 5;
constexpr std::int32_t kWinCode = 6;
constexpr std::int32_t kCleared = 7;
constexpr std::int32_t kIngredientsMovesUsedUp = 8;
constexpr std::int32_t kClearedBelowTarget = 9;
constexpr std::int32_t kPuzzleNoMove = 10;
constexpr std::int32_t kTimeBomb = 11;
constexpr std::int32_t kNoMoveAfterRemix = 12;
constexpr std::int32_t kDeathCrystals = 13;
constexpr std::int32_t kDeathObstacle = 14;
}  // namespace LevelEndReason

/// True when the goal of the level type is met (and then decides the level end with code 0).
bool checkLevelGoal();
/// Called after each settled turn; true when the level ends.
bool evaluateLevelEnd();
/// Ends the level with `code` (nothing when it has already ended).
void decideLevelEnd(std::int32_t code);
/// Plays the end sound and opens the end dialog.
void showLevelEndDialog();
/// Adds `delta` to every time bomb; true when the level ends. A negative delta counts only once
/// per move.
bool timeBombStep(std::int32_t delta);
/// Raised by a valid swap: the next countdown of the time bombs counts.
void armTimeBombStep();
/// Drops a countdown still owed to a move whose turn never ended (the board stopped by the
/// level's end): a new level, or the board from before that move, owes none.
void disarmTimeBombStep();
std::int32_t getLevelEndCode();
/// True when the ended level can only be won: its goal was met, or it was cleared below its first
/// target and its bonus has since brought the score to the target (the bonus only adds points).
bool isLevelWinDecided();
void clearLevelEndCode();
/// True when the code ends the level at once, without bonus time.
bool endsAtOnce(std::int32_t code);

}  // namespace game
