#pragma once

#include "board/AnimationQueue.h"

#include "scene/Node.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class BubbleCell;
class BubbleField;

/// Answers whether a match stands on the board and which swap would make one; shows the move
/// hint to an idle player. A child of the field that draws nothing and owns the hint timer.
class BubbleSuggest : public engine::Node {
public:
    /// Milliseconds before the hint when none is given.
    static constexpr std::int32_t kDefaultHintDelayMs = 5000;
    /// The tag of the scheduled hint's action.
    static constexpr int kHintTimerTag = 5;

    explicit BubbleSuggest(BubbleField* field);
    ~BubbleSuggest() override = default;

    /// Stops the hint, then shows it after `delayMs` (0: 5000 ms).
    void scheduleHint(std::int32_t delayMs);
    /// Starts the pulse of every hint cell's ball.
    void showHint();
    /// Stops the pulse of every hint cell's ball.
    void stopHint();
    /// Cancels a scheduled hint.
    void stopHintTimer();
    void clearCells() { cells.clear(); }
    /// Sets the hint cells and stores the board signature with them.
    void setCells(const std::vector<BubbleCell*>& list);
    const std::vector<BubbleCell*>& getCells() const { return cells; }
    /// The hint cells of one possible swap; empty when the board holds none.
    std::vector<BubbleCell*> findMove();
    /// True when a line of three stands on the board.
    bool hasMatchOnBoard() const;
    /// Kinds, colours and special kinds of every cell as one text.
    std::string boardSignature() const;

private:
    bool hasColourAt(const CellGrid& copy, std::int32_t column, std::int32_t row, std::int32_t colour) const;
    bool findAt(CellGrid& copy, std::int32_t column, std::int32_t row, std::int32_t dx, std::int32_t dy);

    BubbleField* field;
    std::vector<BubbleCell*> cells;
    std::string signature;
};

}  // namespace game
