#pragma once

#include "shell/GGame.h"

#include "base/Ref.h"
#include "base/Vector.h"

#include <cstdint>
#include <map>
#include <vector>

namespace game {

class BaseBall;
class BubbleField;
class CellSpider;

/// The ball code of a live ball (its special kind and colour); 0 for kinds that have none.
std::int32_t encodeBallCode(const BaseBall* ball);

/// A time bomb's countdown in a snapshot.
struct TimerListData {
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int32_t countdown = 0;
};

/// The board before a move: every cell's kind and ball, the level's score, moves and ingredient
/// counters, the time bombs' countdowns and copies of the obstacles.
class GameFrameData : public engine::Ref {
public:
    /// A new autoreleased, empty frame.
    static GameFrameData* create();
    /// A new autoreleased copy of `frame` (the obstacle copies shared); null for null.
    static GameFrameData* clone(const GameFrameData* frame);
    /// A new autoreleased snapshot of the live board and level; null without a board.
    static GameFrameData* capture(const BubbleField* field, const GGame* level);

    GGame::IntRows ballCodes;
    GGame::IntRows cellKinds;
    std::int64_t score = 0;
    std::int32_t movesUsed = 0;
    std::map<std::int32_t, IngredientCounter> ingredients;
    std::vector<TimerListData> timers;
    engine::Vector<CellSpider*> spiders;

private:
    GameFrameData() = default;
};

}  // namespace game
