#pragma once

// The periodic random strike: in levels that switch it on, after every n-th counted move a
// number of random cells lose their ball (it spins, shrinks and fades away) and become plain;
// then the board settles as after any clearing. Process-wide state on the GL thread.

#include "board/AnimationQueue.h"

#include <cstdint>

namespace game {

class BubbleCell;

/// Seconds a wave holds the board before it settles, and seconds a struck ball spins away.
constexpr float kSwirlWaveSeconds = 0.5f;
constexpr float kSwirlSpinSeconds = 1.0f;

/// Level start: stores the three values, restarts the move count and forgets the last move.
void armSwirl(bool enabled, std::uint32_t period, std::int32_t strikesPerWave);
/// A valid move was made since the last end of turn.
void noteSwirlMove();
/// The end-of-turn step: true when a wave was started.
bool onSwirlTurn();
/// Never a hit-immune cell, a colour cube, an armed cube, a butterfly, a chest or an ingredient.
bool isSwirlTarget(const BubbleCell* cell);
bool isSwirlBusy();

}  // namespace game
