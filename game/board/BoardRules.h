#pragma once

namespace game {

/// Fills the board's seams with the rules built on top of the match board (special
/// combinations, the obstacles' end-of-move steps) and forgets the state a previous level left.
/// Called by the gameplay layer before it builds a level's board.
void installBoardRules();

}  // namespace game
