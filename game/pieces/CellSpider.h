#pragma once

#include "board/AnimationQueue.h"

#include "base/Ref.h"
#include "base/Vector.h"

#include <cstdint>

namespace engine {
class Sprite;
}

namespace game {

class BubbleCell;

/// A spider on a kind-24 cell. Every fifth move it turns clockwise to the first direction in
/// which it can web and webs every fitting cell of that line up to the edge. Three hits kill it;
/// each hit is worth 1000 points.
class CellSpider : public engine::Ref {
public:
    static constexpr std::int32_t kHitPoints = 3;
    static constexpr std::int32_t kHitScore = 1000;
    /// Seconds of a turn and of the web's delay.
    static constexpr float kTurnSeconds = 0.5f;

    /// A new autoreleased spider facing up, bound to `cell` (its spider link points back).
    static CellSpider* create(BubbleCell* cell);
    /// Resets the move count and lists a spider for every kind-24 cell, rows from the top.
    static void collectFromField(const CellGrid& grid);
    /// A cell became kind 24 in play: lists one more spider for it (none when it has one).
    static void addForCell(BubbleCell* cell);
    /// Arms the spider count (every valid swap).
    static void armTurn();
    /// The spider step of the end of a move: counts once per armed move; every fifth, each
    /// spider turns and webs. `grid` is the live board.
    static void processTurn(const CellGrid& grid);
    /// Hits every listed spider in the rectangle (bounds inclusive, outside cells skipped).
    static void hitInRect(const CellGrid& grid, std::int32_t firstColumn, std::int32_t firstRow,
                          std::int32_t lastColumn, std::int32_t lastRow);
    /// The listed spider of the cell, or null.
    static CellSpider* findForCell(const BubbleCell* cell);
    static const engine::Vector<CellSpider*>& liveList();
    static std::int32_t getTurnCounter();
    static void setTurnCounter(std::int32_t value);
    /// Empties the live list.
    static void clearAll();
    /// Copies of the live spiders (state and position, no cell), for a board snapshot.
    static engine::Vector<CellSpider*> cloneAll();
    /// The live list becomes `saved`, each bound to the cell at its saved position; the move
    /// count steps back one move (0 becomes 4).
    static void restoreAll(const engine::Vector<CellSpider*>& saved, const CellGrid& grid);

    /// The angle of a direction (1 up 0, 2 right 90, 3 down 180, 4 left -90; others 0).
    static float getDirectionAngle(std::int32_t direction);

    /// Chooses a direction, turns to it and webs its line.
    void takeTurn(const CellGrid& grid);
    /// One hit: 1000 points, one hit point less, a fainter look; killed at 0.
    void hit();
    /// Removes the spider: the cell becomes plain and the spider leaves the live list. With
    /// `score`, `points` (1000 when 0) are added and shown.
    void kill(bool score, std::int64_t points);

    BubbleCell* getCell() const { return cell; }
    std::int32_t getDirection() const { return direction; }
    void setDirection(std::int32_t value) { direction = value; }
    std::int32_t getHitPoints() const { return hitPoints; }
    bool isBlocked() const { return blocked; }
    /// The look its picture is given: opacity and rotation.
    std::int32_t getOpacity() const { return opacity; }
    float getRotation() const { return rotation; }
    /// Its picture: the background picture of its cell; null without a cell or a background.
    engine::Sprite* getImage() const;

private:
    CellSpider() = default;
    bool canWeaveToward(const CellGrid& grid, std::int32_t towards) const;
    void chooseDirection(const CellGrid& grid);
    void rotateTo(std::int32_t towards);
    void weave(const CellGrid& grid);
    void updateLook();
    /// Gives the picture the present rotation and opacity at once.
    void showLook();

    BubbleCell* cell = nullptr;  // not owned: the grid owns its cells
    std::int32_t direction = 1;
    std::int32_t hitPoints = kHitPoints;
    std::int32_t column = 0;
    std::int32_t row = 0;
    bool blocked = false;
    std::int32_t opacity = 255;
    float rotation = 0.0f;
};

}  // namespace game
