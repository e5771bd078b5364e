#pragma once

#include "board/AnimationQueue.h"
#include "shell/BubblePosition.h"

#include "base/Ref.h"
#include "base/Vector.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Sprite;
}

namespace game {

class BubbleCell;

/// A big rune over a block of 2 x 2 cells, which it turns into kind 23 while it lives. The
/// crystal map marks its top-left cell with 2000. Every blast that reaches it takes one of its
/// five stages (1000 points); a projectile breaks it at once. Broken, it gives its cells back,
/// turns 3 to 6 random plain balls into bombs and fades away.
class CellBigRune : public engine::Ref {
public:
    /// The crystal-map code of a rune's top-left cell.
    static constexpr std::int32_t kMapCode = 2000;
    static constexpr std::int32_t kCellKind = 23;
    static constexpr std::int32_t kFullStage = 5;
    static constexpr std::int64_t kHitScore = 1000;
    static constexpr float kFadeSeconds = 1.0f;

    /// Makes a rune for every 2000 of `crystalMap` (rows from the top, each from the left) and
    /// lists it. A mark whose block leaves the grid or overlaps another rune is skipped with one
    /// logged line.
    static void createFromMap(const CellGrid& grid, const std::vector<std::vector<std::int32_t>>& crystalMap);
    /// Every listed rune gives its cells back and goes; the list is emptied.
    static void removeAll();
    /// The board goes away: every rune, listed or fading, goes at once and leaves the cells
    /// as they are.
    static void discardAll();
    /// The listed rune anchored at `anchor`, or null.
    static CellBigRune* findByAnchor(BubblePosition anchor);
    /// The listed rune covering `cell`, or null.
    static CellBigRune* findForCell(const BubbleCell* cell);
    /// One hit, without breaking, for every rune with a cell in the rectangle (bounds inclusive,
    /// cells outside the grid skipped), however many of its cells the rectangle covers.
    static void hitInRect(const CellGrid& grid, std::int32_t firstColumn, std::int32_t firstRow,
                          std::int32_t lastColumn, std::int32_t lastRow);
    /// The listed runes in creation order.
    static const std::vector<CellBigRune*>& liveList();
    /// The clear-goal cells the listed runes cover.
    static std::int32_t countClearGoalCells();

    ~CellBigRune() override;

    /// One hit: `points` (1000 when 0) scored and shown, one stage less; at stage 0, or at
    /// once with `breakNow`, the rune breaks. A rune already hit in this rectangle, or already
    /// broken, ignores it.
    void hit(bool breakNow, std::int64_t points);
    /// The undo: takes a snapshot's stage and covered cells (retained), dropping its own.
    void restoreState(std::int32_t savedStage, const engine::Vector<BubbleCell*>& cells);

    std::int32_t getStage() const { return stage; }
    /// The top-left covered cell; (-1, -1) once the rune is fading.
    BubblePosition getAnchor() const { return anchor; }
    /// Copies of the covered cells as they were before the rune (kind and ball).
    const engine::Vector<BubbleCell*>& getSavedCells() const { return savedCells; }
    /// The rune's sprite on the board, or null without a board.
    engine::Sprite* getImage() const { return image; }
    /// The look of the stage: the sprite frame and the opacity it set (-1: left as it was).
    const std::string& getFrameName() const { return frameName; }
    std::int32_t getLookOpacity() const { return lookOpacity; }

private:
    CellBigRune() = default;
    /// Covers the block anchored at (column, row); null when it does not fit.
    static CellBigRune* cover(const CellGrid& grid, std::int32_t column, std::int32_t row);
    void updateLook();
    void restoreCells();
    void explode();
    void fadeAndRelease();
    void finishFade();

    engine::Vector<BubbleCell*> savedCells;
    std::int32_t stage = kFullStage;
    BubblePosition anchor;
    engine::Sprite* image = nullptr;
    bool hitThisPass = false;
    std::string frameName;
    std::int32_t lookOpacity = -1;
};

}  // namespace game
