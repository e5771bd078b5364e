#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace game {

class BaseBall;
class BubbleField;
class GGame;

/// One entry of the special-kind table of new balls.
struct MutationStruct {
    MutationStruct(float w, std::int32_t k, bool useGen, std::function<std::int32_t()> gen)
        : weight(w), kind(k), useGenerator(useGen), generator(std::move(gen))
    {
    }
    float weight;
    std::int32_t kind;
    bool useGenerator;
    std::function<std::int32_t()> generator;
};

/// Line and bomb specials still to hand out in the current level (set at level start).
extern std::int32_t specialBallsRemaining;

/// Sets specialBallsRemaining afresh for a level that starts: 3 to 6 (uniformly) when the player
/// owns booster 28, else 0; nothing carries over from the previous level.
void seedStartSpecialBalls();

/// Decides what ball enters the board: its colour, ingredient or special kind.
class BallGenerator {
public:
    /// Binds to the field's level; ingredientsAllowed 0; the random-colour chance by level number.
    void init(BubbleField* forField);
    /// The number of colours new balls take: the level's numberOfColours kept within 1..6 (the
    /// board has pictures and rules for six colours only).
    std::int32_t colourCount() const;
    /// A colour 1..colourCount().
    std::int32_t randomColour() const;
    /// A new autoreleased ball for the cell (column, row).
    BaseBall* generate(std::int32_t column, std::int32_t row);
    /// A new ball of a code with a special kind (-1: none).
    BaseBall* buildBall(std::int32_t colourCode, std::int32_t kind);
    /// A colour that avoids the side neighbours and the two balls below.
    std::int32_t neighbourAwareColour(std::int32_t column, std::int32_t row) const;
    /// Draws a special kind over the table; -1 for none.
    static std::int32_t rollSpecialKind(const std::vector<MutationStruct>& table);
    /// 1, 2 or 3 (bomb half the time); lowers specialBallsRemaining.
    static std::int32_t rollLineOrBomb();
    /// The random-colour chance of a level number.
    static float randomColourChanceFor(std::int32_t levelNumber);

    float randomColourChance = 0.9f;
    std::int32_t ingredientsAllowed = 0;

private:
    void buildSpecialKindTable(std::vector<MutationStruct>& table) const;

    GGame* level = nullptr;
    BubbleField* field = nullptr;
};

/// What a question ball becomes when it is cleared: 0..4.
std::int32_t rollQuestionBallKind();

}  // namespace game
