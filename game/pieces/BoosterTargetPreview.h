#pragma once

#include "board/AnimationQueue.h"

#include "math/Vec2.h"

#include <cstdint>
#include <vector>

namespace game {

class BubbleCell;

/// The cell under a point of the field's node space; null when the point lies outside the board
/// (also just left of or below it).
BubbleCell* findBoosterTargetCell(const CellGrid& grid, const engine::Vec2& fieldPoint);
/// The cells that blink under the booster `boosterId` held over `previewCell`: none for the
/// boosters that show no frames (1, 7, 8, 18, 27) or without a cell; otherwise the cell when it
/// can carry a frame (not a hole, not blocking).
std::vector<BubbleCell*> boosterTargetFrames(std::int32_t boosterId, BubbleCell* previewCell);

}  // namespace game
