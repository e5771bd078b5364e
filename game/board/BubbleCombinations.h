#pragma once

#include "shell/BubblePosition.h"

#include "base/Ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

class BaseBall;

/// One combination found by a resolution pass: the cells it takes, what it makes and how its
/// balls score. Lives for one call of the resolver.
class BubbleCombinations : public engine::Ref {
public:
    /// A new autoreleased combination.
    static BubbleCombinations* create();

    /// The swept empty cells, made on first use.
    std::vector<BubblePosition>& getEmptyCells();
    bool hasEmptyCells() const { return emptyCells != nullptr; }

    std::vector<BubblePosition> balls;
    std::string name;
    std::int32_t scorePerBall = 0;
    std::int32_t comboIndex = 0;
    std::int32_t fixedScore = -1;
    std::int32_t createKind = -1;
    std::int32_t superMode = -1;
    BubblePosition superCenter;
    std::vector<BubblePosition> keptCells;
    bool forced = false;
    std::int32_t patternRank = 0;
    std::vector<BubblePosition> pairCells;
    BaseBall* sourceBall = nullptr;
    bool ungrouped = false;
    std::int32_t triggerColumn = 0;
    std::int32_t triggerRow = 0;
    bool fromPattern = false;
    std::int32_t potColour = 0;

private:
    BubbleCombinations() = default;
    std::unique_ptr<std::vector<BubblePosition>> emptyCells;
};

}  // namespace game
