#pragma once

// The fall and refill simulation: computed in advance on a copy of the grid, as passes in which
// every ball moves at most one step, and turned into one BallTrajectory per moving ball.

#include "board/AnimationQueue.h"

#include <string>
#include <vector>

namespace game {

class BallTrajectory;

/// Most passes one fall may take; a board that still moves after them stops there (each pass
/// moves every ball at most one cell, so a real fall needs at most rows + columns passes).
constexpr int kMaxFallPasses = 256;

/// Computes the fall for the live grid; leaves the trajectories.
void runFallSimulation(const CellGrid& grid, const std::string& levelType);
/// The trajectories of the last run, in order.
const std::vector<BallTrajectory*>& fallTrajectories();
/// The number of passes of the last run.
std::size_t fallPassCount();
/// True while a computed fall has not been applied.
bool isFallRunning();
/// Copies the simulated balls into the live grid and stores their positions.
void applySimulation(const CellGrid& grid);
/// Releases the simulation's cells, events and trajectories.
void releaseFallSimulation();

}  // namespace game
