#pragma once

// The wheel: a cleared wheel does not burst. It waits for the board to settle, picks the
// direction with the most plain balls to roll over (its own direction when that has three),
// rolls off the board in it, turning the plain balls it passes into armed line balls across its
// path, and then lets the board settle again. One wheel rolls at a time.

#include "board/AnimationQueue.h"
#include "shell/BubblePosition.h"

#include <cstdint>
#include <vector>

namespace engine {
class EventCustom;
}

namespace game {

class BaseBall;

/// Plain balls counted on the way before a direction is good enough.
constexpr std::int32_t kWheelBallsWanted = 3;
/// Field points per second (over 1.5) of the roll, and where it leaves the field.
constexpr float kWheelRollSpeed = 594.0f;
constexpr float kWheelFarEdge = 694.0f;
constexpr float kWheelNearEdge = -100.0f;

/// A cleared wheel starts waiting for the board to settle; true when it took over the ball's
/// burst (the wheel ball stays on the field until it has rolled away). False once the level is
/// decided: the wheel then bursts as any ball.
bool startWheelRoll(BaseBall* wheel);
/// The "FIN_DO_STEP" callback (also called without event when the roll has ended).
void onWheelStepFinished(engine::EventCustom* event);
/// The roll's direction for a wheel at `from` facing `direction`, and the plain balls (up to
/// three) it will pass. The board is not changed.
BubblePosition chooseWheelDirection(const CellGrid& grid, BubblePosition from, BubblePosition direction,
                                    std::vector<BaseBall*>* passed);
/// True while a wheel waits or rolls.
bool isWheelRolling();
/// Forgets a wheel that is still waiting (level start).
void resetWheelRoll();

}  // namespace game
