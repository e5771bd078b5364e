#include "board/BoardRules.h"

#include "board/DeathCrystalChain.h"
#include "board/EndOfMoveSteps.h"
#include "board/MatchFinder.h"
#include "board/SpecialCombinations.h"

namespace game {

void installBoardRules()
{
    installSpecialCombinations();
    installEndOfMoveSteps();
    clearLastSuperPair();
    clearDeathCrystals();
    // Each level numbers its combinations from the start: their numbers name the groups of
    // floating scores, which a step hands on in the order of their names.
    combinationGroupCounter = 0;
}

}  // namespace game
