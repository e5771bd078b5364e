#include "board/BoardRules.h"

#include "board/DeathCrystalChain.h"
#include "board/EndOfMoveSteps.h"
#include "board/SpecialCombinations.h"

namespace game {

void installBoardRules()
{
    installSpecialCombinations();
    installEndOfMoveSteps();
    clearLastSuperPair();
    clearDeathCrystals();
}

}  // namespace game
