#pragma once

#include <cstdint>

namespace game {

class BubbleCell;
class GameFrameData;

/// The undo booster (id 18): the board keeps the snapshot taken before the last move and, while
/// an undo is available, restores it. One undo per move.
namespace BoosterTurnBack {

constexpr std::int32_t kBoosterId = 18;

/// Level start: forgets both frames and takes the first snapshot (no undo yet).
void reset();
/// Before a move: the previous frame becomes a copy of the current one, which becomes a new
/// snapshot of the board.
void saveFrame();
/// True when an undo is available. Unless `testOnly`, restores the board, lets it fall and
/// refill and ends the booster as used; an unavailable undo changes and charges nothing.
bool apply(BubbleCell* cell, bool testOnly);
/// Restores the current frame when an undo is available; false (nothing done) otherwise.
bool restoreFrame();
/// Moves given back to the player stay given: the current frame takes the level's count.
void syncMovesUsed();
/// Turns given to the time bombs stay given: every bomb of the current frame takes `turns` more.
void addBombTurns(std::int32_t turns);
/// True when an undo is available.
bool canUndo();
/// The snapshot a restore brings back, or null.
GameFrameData* getCurrentFrame();
/// Forgets both frames.
void clear();

}  // namespace BoosterTurnBack
}  // namespace game
