#pragma once

// While the player moves a booster over the board, the cell under it is the booster's target and
// the cells the booster would hit blink with frames; the tutorial's mask frames its highlighted
// cells the same way. The frames stand on a node of their own on the board field.

#include "board/AnimationQueue.h"

#include "math/Vec2.h"

#include <cstdint>
#include <vector>

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace game {

class BubbleCell;

/// Seconds of each half of a frame's blink, and the opacity it blinks up to.
constexpr float kTargetFrameBlinkSeconds = 0.35f;
constexpr std::uint8_t kTargetFrameOpacity = 127;

/// The cell under a point of the field's node space; null when the point lies outside the board
/// (also just left of or below it), and while the tutorial's mask refuses the point.
BubbleCell* findBoosterTargetCell(const CellGrid& grid, const engine::Vec2& fieldPoint);
/// The cells that blink under the booster `boosterId` held over `previewCell`: none for the
/// boosters that show no frames (1, 7, 8, 18, 27) or without a cell; the fish volley's band
/// targets for 17; otherwise the cell when it can carry a frame (not a hole, not blocking).
std::vector<BubbleCell*> boosterTargetFrames(std::int32_t boosterId, BubbleCell* previewCell);
/// True when the booster shows no frames (1, 7, 8, 18, 27): frames shown before stay as they are.
bool boosterShowsNoFrames(std::int32_t boosterId);

/// Level start: no preview cell, no frames, a new frame node on the live field (z-order -2).
void resetTargetPreview();
/// Makes `cell` the preview cell (null: none) without redrawing.
void setPreviewCell(BubbleCell* cell);
/// The cell now under the booster, or null.
BubbleCell* getPreviewCell();
/// The booster moved to `fieldPoint` (field node space): with a booster in hand the cell under
/// it becomes the preview cell and the frames are redrawn; the same cell again changes nothing.
/// With no booster in hand the preview cell is cleared and the frames redrawn.
void updateBoosterTargetPreview(const engine::Vec2& fieldPoint);
/// Replaces the frames by those of the booster in hand over the preview cell.
void redrawTargetFrames();
/// A blinking frame on `cell` (one at most per cell); none on a hole or a blocking cell.
void showTargetFrame(BubbleCell* cell);
/// Removes the frame of `cell`, if any.
void removeTargetFrame(const BubbleCell* cell);
/// The frame on (column, row), or null.
engine::Sprite* getTargetFrame(std::int32_t column, std::int32_t row);
/// The node that holds the frames, or null before the first level start.
engine::Node* getTargetFrameNode();

}  // namespace game
