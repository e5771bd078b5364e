/*
 * Finds the groups of balls that a board or a swap clears and turns them into queued animation
 * events. Board cells serve as origins of windows sized by a pattern table, strongest pattern
 * first; a window is filtered by colour count and edges before its lines are collected.
 * resolveCombinations joins these finds with the swap's own combination, given single balls and
 * falling ingredients. With apply false it stops at the first find; with apply true it sorts them,
 * builds events over a claim grid and queues them. The table, the hooks and the combo counters are
 * shared by all callers.
 */
#include "board/MatchFinder.h"

#include "board/BubbleCell.h"
#include "board/BubbleField.h"
#include "board/ResolutionEvents.h"
#include "board/SuperComboEffect.h"
#include "pieces/BallFactory.h"
#include "pieces/BaseBall.h"
#include "pieces/ObstacleHooks.h"
#include "shell/GGame.h"
#include "shell/Tools.h"

#include "base/Ref.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <new>

namespace game {

// The chain step handed over with a batch, raised by passCombinationCount after each applied pass:
// at 1 with a pass count of 2, the next pass runs at step 3. Test runs leave it alone.
std::int32_t comboChain = 1;
std::int32_t passCombinationCount = 1;
std::int32_t combinationGroupCounter = 0;

namespace {
namespace match_finder {

/// The combination of two colour cubes, whose batch follows its own effect with chain step -1.
constexpr const char* kSuperFiveFive = "SUPER 5+5";
constexpr std::int32_t kSuperComboChain = -1;

std::vector<MatchPattern>& patternTable()
{
    static std::vector<MatchPattern> table;
    return table;
}

/// The window of a test: its origin and size, inside or partly outside the grid.
struct Window {
    // Held by reference, so a window must not outlive its grid.
    const CellGrid& grid;
    std::int32_t column;
    std::int32_t row;
    std::int32_t width;
    std::int32_t height;

    bool contains(std::int32_t c, std::int32_t r) const
    {
        return c >= column && c < column + width && r >= row && r < row + height;
    }
    // Tests the grid's bounds only, not the window's; a window may hang over the board's edge, and
    // the cells out there read as empty.
    BaseBall* ballAt(std::int32_t c, std::int32_t r) const
    {
        if (r < 0 || c < 0 || static_cast<std::size_t>(r) >= grid.size()) return nullptr;
        const auto& cells = grid[static_cast<std::size_t>(r)];
        if (static_cast<std::size_t>(c) >= cells.size()) return nullptr;
        return cells[static_cast<std::size_t>(c)]->getBall();
    }
    // Needs the cell inside both the window and the grid. The neighbour counts and run lengths
    // below rest on this, so balls of the same colour just outside the window never add to a
    // shape.
    bool hasColour(std::int32_t c, std::int32_t r, std::int32_t colour) const
    {
        const BaseBall* ball = contains(c, r) ? ballAt(c, r) : nullptr;
        return ball != nullptr && ball->getColour() == colour;
    }
    std::int32_t insideNeighbours(std::int32_t c, std::int32_t r, std::int32_t colour) const
    {
        return (hasColour(c, r + 1, colour) ? 1 : 0) + (hasColour(c, r - 1, colour) ? 1 : 0) +
               (hasColour(c + 1, r, colour) ? 1 : 0) + (hasColour(c - 1, r, colour) ? 1 : 0);
    }
    // Counts from the given cell until the colour or the window ends, so a row of five seen
    // through a window three wide has length 3. The direction must not be (0, 0), or the loop
    // would not advance.
    std::int32_t runLength(std::int32_t c, std::int32_t r, std::int32_t dc, std::int32_t dr,
                           std::int32_t colour) const
    {
        std::int32_t length = 0;
        while (hasColour(c + dc * length, r + dr * length, colour)) ++length;
        return length;
    }
};

/// A found line of the window: its first cell, direction and length.
struct Line {
    std::int32_t column, row, dc, dr, length;
    bool contains(std::int32_t c, std::int32_t r) const
    {
        for (std::int32_t i = 0; i < length; ++i) {
            if (column + dc * i == c && row + dr * i == r) return true;
        }
        return false;
    }
};

/// The plain colours of the window's visible balls with their counts, in order of first
/// appearance: one entry a plain colour at most, held in place (a board tests many windows
/// each turn).
struct ColourCounts {
    std::array<std::pair<std::int32_t, std::int32_t>, BallColour::kPlainCount> entries{};
    std::size_t size = 0;

    const std::pair<std::int32_t, std::int32_t>* begin() const { return entries.data(); }
    const std::pair<std::int32_t, std::int32_t>* end() const { return entries.data() + size; }
};

ColourCounts countPlainColours(const Window& window)
{
    ColourCounts counts;
    for (std::int32_t r = window.row; r < window.row + window.height; ++r) {
        for (std::int32_t c = window.column; c < window.column + window.width; ++c) {
            const BaseBall* ball = window.ballAt(c, r);
            if (ball == nullptr || !BallColour::isPlain(ball->getColour())) continue;
            // Searches only the filled part: the unused entries are zeroed pairs and must not be
            // taken for a counted colour.
            auto* found = std::find_if(counts.entries.data(), counts.entries.data() + counts.size,
                                       [ball](const auto& entry) { return entry.first == ball->getColour(); });
            if (found == counts.entries.data() + counts.size) {
                counts.entries[counts.size++] = {ball->getColour(), 1};
            } else {
                ++found->second;
            }
        }
    }
    return counts;
}

// `at` is a row for a horizontal edge and a column otherwise. A ball on the edge counts only with
// a neighbour of its colour inside the window, so a stray ball there does not make the shape reach
// it.
bool edgeReached(const Window& w, std::int32_t colour, bool horizontalEdge, std::int32_t at)
{
    const std::int32_t count = horizontalEdge ? w.width : w.height;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t c = horizontalEdge ? w.column + i : at;
        const std::int32_t r = horizontalEdge ? at : w.row + i;
        if (w.hasColour(c, r, colour) && w.insideNeighbours(c, r, colour) >= 1) return true;
    }
    return false;
}

// A cheap filter before the line search: the shape must touch all four sides of its window. In a
// window one cell high the first two tests look at the same row.
bool everyEdgeReached(const Window& w, std::int32_t colour)
{
    return edgeReached(w, colour, true, w.row) && edgeReached(w, colour, true, w.row + w.height - 1) &&
           edgeReached(w, colour, false, w.column) &&
           edgeReached(w, colour, false, w.column + w.width - 1);
}

bool isLineLength(const MatchPattern& pattern, std::int32_t length)
{
    return std::find(pattern.lineLengths.begin(), pattern.lineLengths.end(), length) !=
           pattern.lineLengths.end();
}

/// Collects the lines and balls of `colour` in the window; null when the shape is not there.
BubbleCombinations* collectShape(const Window& w, const MatchPattern& pattern, std::int32_t rank,
                                 std::int32_t colour, bool turned)
{
    std::vector<Line> lines;
    std::vector<BubblePosition> balls;
    std::int32_t sum = 0;
    const std::size_t wanted = pattern.lineLengths.size();
    // The scan goes by rising row and column, so a line's first cell is met before its other
    // cells. The line is therefore already listed when they are tested for membership, and no ball
    // of it is missed.
    for (std::int32_t r = w.row; r < w.row + w.height; ++r) {
        for (std::int32_t c = w.column; c < w.column + w.width; ++c) {
            if (!w.hasColour(c, r, colour)) continue;
            if (lines.size() < wanted) {
                const std::int32_t right = w.runLength(c, r, 1, 0, colour);
                const std::int32_t down = w.runLength(c, r, 0, 1, colour);
                // The stored length reaches to the window's edge. It equals the run here, because
                // in the pattern table a line is as long as the window's side, so a run of that
                // length must begin at the side's first cell.
                if (isLineLength(pattern, right)) lines.push_back({c, r, 1, 0, w.column + w.width - c});
                if (isLineLength(pattern, down)) lines.push_back({c, r, 0, 1, w.row + w.height - r});
            }
            // The break takes a ball on two lines, such as the corner of an L, only once.
            for (const Line& line : lines) {
                if (line.contains(c, r)) {
                    balls.emplace_back(c, r);
                    sum += w.insideNeighbours(c, r, colour);
                    break;
                }
            }
        }
    }
    // Each join between two balls is counted from both ends, and n balls in one connected shape
    // have at least n - 1 joins, hence 2n - 2. An L of five has neighbour counts 2, 2, 1, 2, 1,
    // which sum to 8 = 2 x 5 - 2 and pass.
    if (sum < 2 * pattern.ballCount - 2 || lines.size() < wanted) return nullptr;
    BubbleCombinations* found = BubbleCombinations::create();
    found->name = pattern.name;
    found->scorePerBall = pattern.scorePerBall;
    if (!pattern.kindsMade.empty()) {
        // A pattern with two kinds gives the first to the upright window and the last to the
        // turned one: "Four" makes kind 2 or kind 1. With one kind both ends are the same, and
        // with none createKind keeps its default.
        found->createKind = turned ? pattern.kindsMade.back() : pattern.kindsMade.front();
    }
    found->patternRank = rank;
    found->triggerColumn = w.column;
    found->triggerRow = w.row;
    found->fromPattern = true;
    found->balls = std::move(balls);
    return found;
}

// Tries the colours in order of first appearance and returns the first whose shape holds; a colour
// that fails any stage just passes the turn to the next.
BubbleCombinations* testWindow(const Window& w, const MatchPattern& pattern, std::int32_t rank, bool turned)
{
    for (const auto& [colour, count] : countPlainColours(w)) {
        if (count < pattern.ballCount) continue;
        if (!everyEdgeReached(w, colour)) continue;
        if (BubbleCombinations* found = collectShape(w, pattern, rank, colour, turned)) return found;
    }
    return nullptr;
}

// Indexes the grid without bounds checks, so it must only get combinations whose balls were read
// from this grid, as the pattern search does. Does nothing while the hook is unset.
void hitDeathCells(const CellGrid& grid, const BubbleCombinations& combination)
{
    if (!obstacleHooks().hitDeathCell) return;
    for (const BubblePosition& p : combination.balls) {
        BubbleCell* cell = grid[static_cast<std::size_t>(p.row)][static_cast<std::size_t>(p.column)];
        if (cell->getKind() == 26) obstacleHooks().hitDeathCell(cell);
    }
}

BubbleCell* cellAt(const CellGrid& grid, BubblePosition p)
{
    if (p.row < 0 || p.column < 0 || static_cast<std::size_t>(p.row) >= grid.size()) return nullptr;
    const auto& cells = grid[static_cast<std::size_t>(p.row)];
    return static_cast<std::size_t>(p.column) < cells.size() ? cells[static_cast<std::size_t>(p.column)]
                                                             : nullptr;
}

// Reports through `cells` and `colours`, which grow in step; the return value is null on every
// path. Ingredients whose exit flag is set are passed over, and the event is posted only when
// applying.
BubbleCombinations* noteIngredientAt(const CellGrid& grid, BubblePosition p, bool apply,
                                     std::vector<BubblePosition>& cells, std::vector<std::int32_t>& colours)
{
    BubbleCell* cell = cellAt(grid, p);
    BaseBall* ball = cell != nullptr ? cell->getBall() : nullptr;
    if (ball == nullptr || !ball->isIngredient() || static_cast<IngridientBall*>(ball)->getExitFlag()) {
        return nullptr;
    }
    cells.push_back(p);
    colours.push_back(ball->getColour());
    if (apply) postBoardEvent(BoardEventNames::kIngredientFallComplete, ball);
    return nullptr;
}

}  // namespace match_finder
}  // namespace

// The result is autoreleased: whoever keeps it beyond the current pool must retain it.
BubbleCombinations* BubbleCombinations::create()
{
    auto* combination = new (std::nothrow) BubbleCombinations();
    if (combination == nullptr) return nullptr;
    combination->autorelease();
    return combination;
}

std::vector<BubblePosition>& BubbleCombinations::getEmptyCells()
{
    if (!emptyCells) emptyCells = std::make_unique<std::vector<BubblePosition>>();
    return *emptyCells;
}

// Hooks may be unset, so callers test each one before calling it.
SpecialCombinationHooks& specialCombinationHooks()
{
    static SpecialCombinationHooks hooks;
    return hooks;
}

void initMatchPatterns()
{
    // A pattern's index is its rank, and findPatternAt counts down from 3, so the table needs
    // these four entries from weakest to strongest. Clearing first makes a repeated call rebuild
    // the table instead of doubling it.
    auto& table = match_finder::patternTable();
    table.clear();
    table.push_back({"Three", 3, 1, 20, 3, {3}, {}});
    table.push_back({"Four", 4, 1, 30, 4, {4}, {2, 1}});
    table.push_back({"L or T", 3, 3, 40, 5, {3, 3}, {3}});
    table.push_back({"Five", 5, 1, 40, 5, {5}, {4}});
}

const std::vector<MatchPattern>& matchPatterns()
{
    if (match_finder::patternTable().empty()) initMatchPatterns();
    return match_finder::patternTable();
}

// Takes (column, row) as the window's lowest column and row and returns the first find: the timer
// hook, then ranks 3 down to 0, each upright before turned. A square window is tested once, as
// turning it changes nothing. threeOnly skips the hook and tries rank 0 alone.
BubbleCombinations* findPatternAt(const CellGrid& grid, std::int32_t column, std::int32_t row,
                                  bool threeOnly, bool apply)
{
    if (!threeOnly && specialCombinationHooks().findTimerBoom) {
        if (BubbleCombinations* boom = specialCombinationHooks().findTimerBoom(column, row, apply)) return boom;
    }
    const auto& patterns = matchPatterns();
    for (std::int32_t rank = threeOnly ? 0 : 3; rank >= 0; --rank) {
        const MatchPattern& pattern = patterns[static_cast<std::size_t>(rank)];
        const match_finder::Window upright{grid, column, row, pattern.width, pattern.height};
        if (BubbleCombinations* found = match_finder::testWindow(upright, pattern, rank, false)) return found;
        if (pattern.width == pattern.height) continue;
        const match_finder::Window turned{grid, column, row, pattern.height, pattern.width};
        if (BubbleCombinations* found = match_finder::testWindow(turned, pattern, rank, true)) return found;
    }
    return nullptr;
}

// An applied search keeps overlapping finds: a row of four at columns 0 to 3 yields "Four" at
// column 0 and "Three" at column 1. The later sort puts the stronger one first. A test search
// needs only one find and returns at once.
std::vector<BubbleCombinations*> findPatternCombinations(const CellGrid& grid, bool apply)
{
    std::vector<BubbleCombinations*> found;
    for (std::size_t r = 0; r < grid.size(); ++r) {
        for (std::size_t c = 0; c < grid[r].size(); ++c) {
            BubbleCombinations* combination =
                findPatternAt(grid, static_cast<std::int32_t>(c), static_cast<std::int32_t>(r), false, apply);
            if (combination == nullptr) continue;
            found.push_back(combination);
            if (!apply) return found;
            // Only table patterns strike death cells here; a find of the timer hook is kept
            // without this step.
            if (combination->fromPattern) match_finder::hitDeathCells(grid, *combination);
        }
    }
    return found;
}

// Leaves fromPattern and patternRank at their defaults; callers set `forced` themselves where they
// want it.
BubbleCombinations* makeSingleBallCombination(BaseBall* ball)
{
    if (ball == nullptr) return nullptr;
    BubbleCombinations* combination = BubbleCombinations::create();
    combination->balls.push_back(ball->getBubblePosition());
    combination->triggerColumn = ball->getColumn();
    combination->triggerRow = ball->getRow();
    combination->scorePerBall = 20;
    return combination;
}

BubbleCombinations* dropIngredients(const CellGrid& grid, bool apply)
{
    std::vector<BubblePosition> cells;
    std::vector<std::int32_t> colours;
    for (const BubblePosition& exit : GGame::getInstance()->markedCells2) {
        match_finder::noteIngredientAt(grid, exit, apply, cells, colours);
    }
    // Used when no marked exit held an ingredient, also if exits exist. Each column is searched
    // from its highest row for the first cell whose kind is not 0, and only that cell is looked
    // at, ingredient or not. The rows must be at least as long as row 0.
    if (cells.empty() && !grid.empty()) {
        for (std::size_t c = 0; c < grid[0].size(); ++c) {
            // The index is unsigned, so it is tested before the decrement: nine rows give 8 down
            // to 0 without wrapping.
            for (std::size_t r = grid.size(); r-- > 0;) {
                if (grid[r][c]->getKind() == 0) continue;
                match_finder::noteIngredientAt(grid, BubblePosition(static_cast<std::int32_t>(c),
                                                                    static_cast<std::int32_t>(r)),
                                               apply, cells, colours);
                break;
            }
        }
    }
    if (cells.empty()) return nullptr;
    BubbleCombinations* combination = BubbleCombinations::create();
    combination->name = "Ingridient(s) fall #" + Tools::joinInts(std::vector<int>(colours.begin(), colours.end()), ",");
    combination->balls = cells;
    combination->triggerColumn = 0;
    combination->triggerRow = 0;
    combination->superMode = 3;
    // Sorts the fall ahead of the table patterns, whose ranks are 0 to 3.
    combination->patternRank = 3000;
    combination->forced = true;
    combination->ungrouped = true;
    return combination;
}

// Higher rank first, then lower row, then lower column. Finds equal in all three compare as
// neither less, and the stable sort keeps them in the order they were added.
bool compareCombinations(const BubbleCombinations* a, const BubbleCombinations* b)
{
    if (a->patternRank != b->patternRank) return a->patternRank > b->patternRank;
    if (a->triggerRow != b->triggerRow) return a->triggerRow < b->triggerRow;
    return a->triggerColumn < b->triggerColumn;
}

// `balls` is null for a plain board pass. Otherwise, with givenBalls false it holds a swapped pair
// or one ball, read as a single combination; with givenBalls true each ball becomes a forced
// combination of its own. The result tells whether anything was found, and only an applied run
// queues events or moves the combo chain.
bool resolveCombinations(const CellGrid& grid, bool apply, const std::vector<BaseBall*>* balls,
                         bool givenBalls)
{
    // A test run changes nothing, not even the death cells' marks of this step.
    if (apply && obstacleHooks().resetDeathMarks) obstacleHooks().resetDeathMarks();
    std::vector<BubbleCombinations*> kept;
    // The two cubes of a "SUPER 5+5": their effect plays before the pass's batch.
    BaseBall* superLead = nullptr;
    BaseBall* superPartner = nullptr;
    std::vector<BaseBall*> withoutSuperPair;
    if (balls != nullptr && !givenBalls) {
        BubbleCombinations* found = nullptr;
        if (balls->size() == 2 && specialCombinationHooks().findSwapCombination) {
            found = specialCombinationHooks().findSwapCombination(*balls, apply);
        } else if (balls->size() == 1) {
            found = makeSingleBallCombination(balls->front());
        }
        if (found != nullptr) {
            if (!apply) return true;
            kept.push_back(found);
            if (found->name == match_finder::kSuperFiveFive && balls->size() == 2) {
                superLead = balls->back();
                superPartner = balls->front();
                // The two cubes leave the pass's ball list: their effect, not the pass, clears them.
                withoutSuperPair.assign(balls->begin(), balls->end() - 2);
                // Points at a local list, now empty, which lives until the function returns; the
                // caller's own list is not changed.
                balls = &withoutSuperPair;
            }
        }
    }
    if (balls != nullptr && givenBalls) {
        for (BaseBall* ball : *balls) {
            BubbleCombinations* found = makeSingleBallCombination(ball);
            if (found == nullptr) continue;
            if (!apply) return true;
            found->forced = true;
            kept.push_back(found);
        }
    }
    const std::vector<BubbleCombinations*> lines = findPatternCombinations(grid, apply);
    if (!lines.empty() && !apply) return true;
    kept.insert(kept.end(), lines.begin(), lines.end());
    // A test run gets here with nothing kept, so with balls given the fall is not looked at: an
    // ingredient ready to leave does not by itself make a swap valid. Without balls it counts as a
    // find.
    if (!kept.empty() || balls == nullptr) {
        if (BubbleCombinations* fall = dropIngredients(grid, apply)) {
            if (!apply) return true;
            kept.push_back(fall);
        }
    }
    if (!apply) return false;

    // Must come before the events are built, which take the combinations in this order.
    std::stable_sort(kept.begin(), kept.end(), compareCombinations);
    ClaimGrid claims = makeClaimGrid(grid);
    std::vector<BubblePosition> specialsToFire;
    buildCombinationEvents(grid, claims, specialsToFire, kept, balls);
    std::vector<AnimationEvent*> events = collectResolutionEvents(grid, claims, specialsToFire, balls);
    // Gives each event the delay of the event that claimed its origin ball's cell: if that cell is
    // claimed with delay 3, sourceDelay becomes 3. Events without an origin, with a negative
    // position, or whose origin lies outside the claims or on an unclaimed cell keep their value.
    for (AnimationEvent* event : events) {
        if (event->origin == nullptr || event->row < 0 || event->column < 0) continue;
        const BubblePosition source = event->origin->getBubblePosition();
        if (source.row < 0 || source.column < 0 || static_cast<std::size_t>(source.row) >= claims.size() ||
            static_cast<std::size_t>(source.column) >= claims[static_cast<std::size_t>(source.row)].size()) {
            continue;
        }
        if (AnimationEvent* claiming = claims[static_cast<std::size_t>(source.row)]
                                             [static_cast<std::size_t>(source.column)].event) {
            event->sourceDelay = claiming->delay;
        }
    }
    if (superLead != nullptr) {
        // The batch waits for the effect; its events are let go if the effect never ends.
        auto held = std::shared_ptr<std::vector<AnimationEvent*>>(
            new std::vector<AnimationEvent*>(std::move(events)), [](std::vector<AnimationEvent*>* left) {
                for (AnimationEvent* event : *left) event->release();
                delete left;
            });
        // The callback holds a share of the list, so the events stay owned while the effect plays.
        // Once the last share goes, the deleter releases whatever is still in it.
        playSuperComboEffect(superLead, superPartner, [held] {
            const std::vector<AnimationEvent*> batch = std::move(*held);
            // Leaves nothing for the deleter; otherwise events already handed to the queue would
            // be released a second time.
            held->clear();
            enqueueResolvedEvents(batch, match_finder::kSuperComboChain);
        });
    } else {
        enqueueResolvedEvents(events, comboChain);
    }
    // Raised after the batch is handed over, so this pass still uses the old step; a super pair's
    // pass raises it too, though its own batch runs at -1.
    comboChain += passCombinationCount;
    return !kept.empty();
}

// Swaps the two balls on the real cells, runs a test pass and swaps them back. The grid is const,
// but the cells it points to change for the length of the call, so there must be no return between
// the swap and its undoing. Empty cells are allowed, while cells that are not direct neighbours
// give false.
bool wouldSwapMatch(BubblePosition a, BubblePosition b, const CellGrid& grid,
                    const std::vector<BaseBall*>* balls)
{
    const bool neighbours = (a.column == b.column && std::abs(a.row - b.row) == 1) ||
                            (a.row == b.row && std::abs(a.column - b.column) == 1);
    if (!neighbours) return false;
    BubbleCell* first = match_finder::cellAt(grid, a);
    BubbleCell* second = match_finder::cellAt(grid, b);
    if (first == nullptr || second == nullptr) return false;
    BaseBall* ballA = first->getBallRaw();
    BaseBall* ballB = second->getBallRaw();
    // For a moment a ball is in neither cell or in both; the extra references keep both alive
    // until they are back in place.
    if (ballA != nullptr) ballA->retain();
    if (ballB != nullptr) ballB->retain();
    first->setBall(ballB);
    second->setBall(ballA);
    const bool matched = resolveCombinations(grid, false, balls, false);
    first->setBall(ballA);
    second->setBall(ballB);
    if (ballA != nullptr) ballA->release();
    if (ballB != nullptr) ballB->release();
    return matched;
}

// Unlike wouldSwapMatch alone, this also lets the pair itself count as a combination, and it needs
// a ball in both cells.
bool wouldSwapBallsMatch(BubblePosition a, BubblePosition b, const CellGrid& grid)
{
    const BubbleCell* first = match_finder::cellAt(grid, a);
    const BubbleCell* second = match_finder::cellAt(grid, b);
    if (first == nullptr || second == nullptr) return false;
    // Listed as the balls will stand after the swap: the first entry is the one that moves into
    // `a`.
    const std::vector<BaseBall*> pair{second->getBall(), first->getBall()};
    if (pair[0] == nullptr || pair[1] == nullptr) return false;
    return wouldSwapMatch(a, b, grid, &pair);
}

}  // namespace game
