#pragma once

#include "shell/BubblePosition.h"
#include "shell/GGame.h"

#include "base/Ref.h"
#include "base/Vector.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace game {

class BaseBall;
class BubbleField;
class CellRocketTurret;
class CellSpider;

/// The ball code of a live ball (its special kind and colour); 0 for kinds that have none.
std::int32_t encodeBallCode(const BaseBall* ball);

/// A time bomb's countdown in a snapshot.
struct TimerListData {
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int32_t countdown = 0;
};

/// The chest balls of a board by position; the snapshot holds a reference to each ball.
struct SavedChests {
    std::vector<BubblePosition> positions;
    engine::Vector<BaseBall*> balls;  // in the order of `positions`
};

/// The board before a move: every cell's kind and ball, the level's score, moves, ingredient and
/// collect counters, the time bombs' countdowns, the chests and copies of the obstacles.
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
    /// The collect level's six goal counters by name; empty on other level types.
    std::map<std::string, std::int64_t> collectCounters;
    engine::Vector<CellRocketTurret*> turrets;
    SavedChests chests;

private:
    GameFrameData() = default;
};

}  // namespace game
