#pragma once

// Match finding and the resolution pass: lines of one colour are found by sliding a window over
// every cell and testing it against the line shapes; with the combinations that do not come from
// lines they are ordered and handed to the resolution events, which queue one batch per pass.

#include "board/AnimationQueue.h"
#include "board/BubbleCombinations.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace game {

class BaseBall;

/// One line shape of the window test.
struct MatchPattern {
    std::string name;
    std::int32_t width;
    std::int32_t height;
    std::int32_t scorePerBall;
    std::int32_t ballCount;
    std::vector<std::int32_t> lineLengths;
    std::vector<std::int32_t> kindsMade;
};

/// The cascade counter; 1 after every accepted swap.
extern std::int32_t comboChain;
/// 1 at the start of every applied pass; +1 per further combination a swap pass accepts.
extern std::int32_t passCombinationCount;
/// +1 for every combination built, from 0 at each level's start; the comboId of its events.
extern std::int32_t combinationGroupCounter;

/// The combinations a later stage adds (two-ball combinations, armed specials). Empty hooks
/// find nothing.
struct SpecialCombinationHooks {
    /// The combination of a swapped pair of special balls, or null.
    std::function<BubbleCombinations*(const std::vector<BaseBall*>& pair, bool apply)> findSwapCombination;
    /// An armed special whose countdown ran out at (column, row), or null; without apply it
    /// changes nothing (no obstacle is hit, nothing is drawn at random).
    std::function<BubbleCombinations*(std::int32_t column, std::int32_t row, bool apply)> findTimerBoom;
};
SpecialCombinationHooks& specialCombinationHooks();

/// Refills the table of line shapes.
void initMatchPatterns();
/// The table of line shapes.
const std::vector<MatchPattern>& matchPatterns();

/// The window test at one origin: a new combination or null. Without apply an armed special
/// found there changes nothing.
BubbleCombinations* findPatternAt(const CellGrid& grid, std::int32_t column, std::int32_t row,
                                  bool threeOnly, bool apply = true);
/// Every combination of the whole grid (the first only without apply).
std::vector<BubbleCombinations*> findPatternCombinations(const CellGrid& grid, bool apply);
/// A combination of one ball; null for no ball.
BubbleCombinations* makeSingleBallCombination(BaseBall* ball);
/// The ingredients standing at their exits, or null.
BubbleCombinations* dropIngredients(const CellGrid& grid, bool apply);
/// True when a comes before b.
bool compareCombinations(const BubbleCombinations* a, const BubbleCombinations* b);

/// One resolution pass; answers whether anything was found. Without apply nothing changes.
/// `balls` is the swapped or activated balls, or null; `givenBalls` selects how it is read.
bool resolveCombinations(const CellGrid& grid, bool apply, const std::vector<BaseBall*>* balls,
                         bool givenBalls);
/// False unless the cells are orthogonal neighbours; otherwise answers whether swapping their
/// balls would make a combination. The grid is the same afterwards.
bool wouldSwapMatch(BubblePosition a, BubblePosition b, const CellGrid& grid,
                    const std::vector<BaseBall*>* balls);
/// As wouldSwapMatch, with the two cells' own balls handed over as the swapped pair (as a swipe
/// hands them over), so a pair of specials counts as the move it is; false when either cell is
/// missing or holds no ball.
bool wouldSwapBallsMatch(BubblePosition a, BubblePosition b, const CellGrid& grid);

}  // namespace game
