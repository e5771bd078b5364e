#pragma once

// The bonus sequence of a level won with moves left. For each remaining move a star flies from
// the head-up display's move counter to a random coloured ball, counts the move off, adds 3000
// points and turns the ball into an armed line special; the armed specials then go off one
// after another, and finally every other special still on the board is set off one at a time,
// each step waiting for the board to settle ("FIN_DO_STEP"). When nothing is left, the
// completion callback runs once. One sequence at a time.

#include <cstdint>
#include <functional>

namespace game {

/// Points each remaining move is worth.
constexpr std::int64_t kBonusMovePoints = 3000;

/// Starts the sequence on the live board; `done` runs when it ends.
void startBonusSequence(const std::function<void()>& done);
/// Ends the sequence: stops listening for the board's settles and runs the completion callback
/// (once).
void finishBonusSequence();
/// Drops a running sequence without its completion callback (the board goes away).
void cancelBonusSequence();
/// True from the start of a sequence until it finishes or is cancelled.
bool isBonusSequenceRunning();

}  // namespace game
