#pragma once

// How the bot picks a move: every swap the board would take is valued by what it does for the
// level's goal first (jelly under the line, the collect goal's colour or obstacle, the ground
// under an ingredient) and by the size and specials of its line second; a small seeded noise
// breaks ties so that seeds play differently.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace game {
class BubbleField;
}

namespace level_bot {

/// One swap: the ball at `from` is swiped onto `to` (column, row).
struct Move {
    std::int32_t fromColumn = 0;
    std::int32_t fromRow = 0;
    std::int32_t toColumn = 0;
    std::int32_t toRow = 0;
    bool operator==(const Move& other) const
    {
        return fromColumn == other.fromColumn && fromRow == other.fromRow && toColumn == other.toColumn &&
               toRow == other.toRow;
    }
};

/// "c,r>c,r".
std::string moveText(const Move& move);
/// Parses moveText's form; false when the text has another form.
bool parseMove(const std::string& text, Move& move);

/// Every swap of neighbouring balls the board would take as a move.
std::vector<Move> legalMoves(const game::BubbleField& field);

/// The value of a move for the level being played (higher is better).
double moveValue(const game::BubbleField& field, const Move& move);

/// The legal move of highest value (plus noise below 0.5 from `random`); false when none.
bool chooseMove(const game::BubbleField& field, std::mt19937& random, Move& chosen);

}  // namespace level_bot
