#pragma once

#include "board/AnimationQueue.h"
#include "board/BubbleCell.h"

#include "2d/Layer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {
class EventListenerCustom;
}

namespace game {

class BaseBall;
class BallGenerator;
class BubbleCellBackground;
class BubbleSuggest;
class GGame;

/// The board layer: the grid of cells of the running level, the ball nodes on it, the initial
/// fill and the position queries every board rule uses. One live field at a time.
class BubbleField : public engine::Layer {
public:
    using CellTest = std::function<bool(BubbleCell*, std::int32_t column, std::int32_t row)>;

    /// Attempts of the initial fill before the board is left to the remix.
    static constexpr int kFillAttempts = 50;
    /// Tags of the background layer and the effect node.
    static constexpr int kBackgroundTag = 11;
    static constexpr int kEffectTag = 12;

    /// A new autoreleased field, registered as the live one; null on failure.
    static BubbleField* create();
    /// The live field, or null.
    static BubbleField* getInstance();
    ~BubbleField() override;

    /// Builds the level's board: grid, balls (filled until it holds a move), hint node.
    void prepareLevel(const std::vector<std::vector<std::int32_t>>& tileMap, GGame* level);
    /// Rebuilds the grid from a tile map, releasing the old cells; the big runes go with the old
    /// grid and are made anew from the level's crystal map.
    void buildGrid(const std::vector<std::vector<std::int32_t>>& tileMap);
    /// Fills the balls, up to 50 attempts, until the board holds a move.
    void fillBoard();
    /// Places the map balls and draws colours for the other fillable cells.
    void fillBalls(bool mapsOnly);
    /// Spreads the ingredients of an "ingrid" level and the pre-level booster specials.
    void placeLevelSpecials();
    /// False for a start booster that level `level` never puts on its board: the bomb (50) on
    /// level 7 and the colour cube (5) on level 100, whose taught moves need the board as dealt.
    static bool takesStartBooster(std::int32_t level, std::int32_t boosterId);
    /// True when `colour` at (column, row) would complete a line with two balls beside it.
    bool wouldMakeLine(std::int32_t column, std::int32_t row, std::int32_t colour) const;

    const CellGrid& getCells() const { return grid; }
    /// The cell, or null outside the board.
    BubbleCell* getCell(std::int32_t column, std::int32_t row) const;
    /// The visible ball of the cell, or null (outside the board, hidden ball).
    BaseBall* getBallAt(std::int32_t column, std::int32_t row) const;
    /// Inside the board, the cell holds a reflector ball (hidden or not).
    bool isReflectorAt(std::int32_t column, std::int32_t row) const;
    /// Makes `ball` the cell's ball (no node is moved).
    void setBallAt(std::int32_t column, std::int32_t row, BaseBall* ball);
    /// Puts the ball node on the cell and makes it the cell's ball.
    void placeBall(BaseBall* ball, std::int32_t column, std::int32_t row);
    /// The effect node (tag 12), made on first use.
    engine::Node* getEffectNode();
    /// The background layer (tag 11, below the balls), made on first use.
    engine::Node* getBackgroundLayer();
    /// The layer above the board that holds its short-lived effect sprites: the live floating
    /// words layer, or without one (a field on its own) a plain layer of the field at z-order 1001.
    engine::Node* getFloatingLayer();
    /// The node above everything of the field (z-order 1011) that holds the lightning beams.
    engine::Node* getOverlayNode();
    /// The layer of the "markMap" marks.
    engine::Node* getMarksLayer();
    /// The background of a cell: by its tag in the background layer, then in the effect node;
    /// null when the cell has none.
    BubbleCellBackground* getCellBackground(const BubbleCell* cell);
    /// The tag of a cell's background: column + row x columns + 1000.
    static int backgroundTag(const BubbleCell* cell);
    /// Redraws one cell's background (the old one breaks up when `animate`), or with a null
    /// cell draws every background; then the marks.
    void redrawCellBackgrounds(BubbleCell* cell, bool animate);

    std::int32_t countClearGoalCells() const;
    bool hasClearGoalCells() const;
    /// Balls whose picture is not playing "die".
    std::int32_t countLivingBalls() const;
    /// Every cell passing `test`, rows from the top, each left to right.
    void collectCells(const CellTest& test, std::vector<BubbleCell*>& into) const;
    void collectRowCells(const CellTest& test, std::int32_t row, std::vector<BubbleCell*>& into) const;
    /// Turns up to `count` random balls into bombs and fires them.
    void addBombs(std::int32_t count);

    GGame* getLevel() const { return level; }
    BallGenerator* getGenerator() const { return generator.get(); }
    BubbleSuggest* getSuggest() const { return suggest; }
    std::int32_t getClearGoalCount() const { return clearGoalCount; }
    bool wasIngredientPlaced() const { return ingredientPlaced; }

private:
    BubbleField() = default;
    bool init() override;
    void releaseGrid();
    bool isFillable(const BubbleCell* cell) const;
    std::int32_t mapCode(std::int32_t column, std::int32_t row, bool mapsOnly) const;
    BaseBall* buildMapBall(std::int32_t code);
    std::int32_t drawColourWithoutLine(std::int32_t column, std::int32_t row) const;
    void spreadIngredients();
    void placeBoosterSpecials();
    engine::Node* layerByTag(int tag, int zOrder);
    void addCellBackground(BubbleCell* cell);
    void redrawMarks();

    CellGrid grid;
    std::vector<std::vector<std::int32_t>> tileMap;
    GGame* level = nullptr;
    std::unique_ptr<BallGenerator> generator;
    BubbleSuggest* suggest = nullptr;
    engine::EventListenerCustom* redrawListener = nullptr;
    std::int32_t clearGoalCount = 0;
    bool ingredientPlaced = false;
};

}  // namespace game
