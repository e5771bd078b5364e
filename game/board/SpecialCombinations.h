#pragma once

// What special balls do inside the resolver: the two-ball combination of a swapped pair, the
// armed specials that go off when their countdown is 0, and the blast of a fired special with
// the chains it sets off. Everything here builds combinations or animation events; the resolver
// claims, scores and queues them.

#include "board/AnimationQueue.h"
#include "board/BubbleCombinations.h"
#include "board/ResolutionEvents.h"

#include <cstdint>
#include <vector>

namespace game {

class BaseBall;

/// A rectangle of cells, bounds inclusive; parts outside the board are skipped by its users.
struct CellRect {
    std::int32_t firstColumn = 0;
    std::int32_t firstRow = 0;
    std::int32_t lastColumn = -1;
    std::int32_t lastRow = -1;
};

/// The hits a blast or a sweep passes on to the obstacles in its rectangle (big runes, spiders).
/// Filled by the obstacle pieces; empty hooks hit nothing.
struct SweepObstacleHooks {
    std::function<void(const CellRect&)> hitBigRunes;
    std::function<void(const CellRect&)> hitSpiders;
};
SweepObstacleHooks& sweepObstacleHooks();

/// Installs the special-ball rules into the resolver's hooks.
void installSpecialCombinations();

/// The two-ball check of a swapped pair (clicked ball first); a combination or null.
BubbleCombinations* findSwapCombination(const CellGrid& grid, const std::vector<BaseBall*>& balls, bool apply);
/// The combination of two swapped balls; null when the pair makes none or a death crystal in a
/// swept area cancels it.
BubbleCombinations* resolveSuperCombination(const CellGrid& grid, const std::vector<BaseBall*>& balls,
                                            bool apply);
/// The combination of an armed ball with countdown 0 at the cell; null otherwise. Without
/// apply it only finds: no obstacle is hit and no colour is drawn.
BubbleCombinations* findTimerBoom(const CellGrid& grid, std::int32_t column, std::int32_t row,
                                  bool apply = true);
/// The blast of the special ball at `cell`: appends its events (and those of the blasts it sets
/// off, depth first) to `events`, which owns them.
void activateSpecialBall(const CellGrid& grid, ClaimGrid& claims, BubblePosition cell, std::int32_t delay,
                         bool swapped, std::int32_t level, std::vector<AnimationEvent*>& events);
/// The colour of a random ball of colour 1..6 on the board; 0 when there is none.
std::int32_t pickRandomBoardColour(const CellGrid& grid);
/// Paints up to 10 random recolourable balls of other colours in the partner's colour.
void paintFromCrystal(const CellGrid& grid, BaseBall* crystal, BaseBall* partner);
/// Forgets the last "SUPER T+T" pair and lets go of its balls (level start).
void clearLastSuperPair();

}  // namespace game
