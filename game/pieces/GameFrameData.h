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
class BubbleCell;
class BubbleField;
class CellDeath;
class CellMedallion;
class CellRocketTurret;
class CellSnowflake;
class CellSpider;

/// The ball code of a live ball (its special kind and colour); 0 for kinds that have none.
std::int32_t encodeBallCode(const BaseBall* ball);

/// A time bomb's countdown in a snapshot.
struct TimerListData {
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int32_t countdown = 0;
};

/// A big rune in a snapshot: its anchor, its stage and copies of the cells it covers as they
/// were before it. The record holds a reference to each copy (copying the record adds one).
struct RuneCellsData {
    BubblePosition anchor;
    std::int32_t stage = 0;
    engine::Vector<BubbleCell*> savedCells;
};

/// The chest balls of a board by position; the snapshot holds a reference to each ball.
struct SavedChests {
    std::vector<BubblePosition> positions;
    engine::Vector<BaseBall*> balls;  // in the order of `positions`
};

/// The board before a move: every cell's kind and ball, the level's score, moves, clock,
/// ingredient and collect counters, the big runes' stages and covered cells, the time bombs'
/// countdowns, the balls' bonus seconds, the chests and copies of the obstacles.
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
    /// Per cell, the kind under its ice (1 where it holds none).
    GGame::IntRows previousKinds;
    /// Per cell, the bonus seconds its ball carries (0 for none, or without a ball).
    GGame::IntRows bonusTimes;
    std::int64_t score = 0;
    std::int32_t movesUsed = 0;
    /// On a time level, the tick its clock ran to (the limit with the bonus seconds earned);
    /// -1 elsewhere.
    std::int32_t clockLimit = -1;
    std::map<std::int32_t, IngredientCounter> ingredients;
    std::vector<RuneCellsData> runes;
    std::vector<TimerListData> timers;
    engine::Vector<CellSpider*> spiders;
    engine::Vector<CellMedallion*> medallions;
    engine::Vector<CellSnowflake*> snowflakes;
    engine::Vector<CellDeath*> deaths;
    /// The collect level's six goal counters by name; empty on other level types.
    std::map<std::string, std::int64_t> collectCounters;
    engine::Vector<CellRocketTurret*> turrets;
    SavedChests chests;

private:
    GameFrameData() = default;
};

}  // namespace game
