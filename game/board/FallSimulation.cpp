/*
 * Works out a whole fall on cloned cells before the balls of the live grid are moved. A run is a
 * series of passes in which a ball moves at most once; within a pass, straight falls, spawning and
 * diagonal slides repeat until a sweep adds no event. The events of the passes are then joined
 * into one trajectory per ball for playback. Callers run the simulation, read the trajectories,
 * write the result back with applySimulation and free it with releaseFallSimulation. All functions
 * share one static state, so only one fall can exist at a time.
 */
#include "board/FallSimulation.h"

#include "board/BallGenerator.h"
#include "board/BallTrajectory.h"
#include "board/BubbleCell.h"
#include "board/BubbleField.h"
#include "pieces/BallFactory.h"
#include "pieces/BaseBall.h"
#include "shell/GGame.h"
#include "shell/Tools.h"
#include "shell/Utils.h"

#include <algorithm>

namespace game {

namespace {
namespace fall_simulation {

struct State {
    CellGrid cells;
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    // The events of each pass, in the order they were recorded; their references are held until
    // releaseRun.
    std::vector<std::vector<AnimationEvent*>> passes;
    std::vector<BallTrajectory*> trajectories;
    // Points at the local event list of the pass being computed and is null between passes, so the
    // recording functions work only inside the loop of runFallSimulation.
    std::vector<AnimationEvent*>* events = nullptr;
    // Cells that received a ball in the current pass. A ball standing in one may not move again
    // until the next pass.
    std::vector<BubblePosition> filledThisPass;
    // Where the balls in motion stand now. Unlike filledThisPass it is kept from pass to pass,
    // because landingPass compares the two to see who has stopped.
    std::vector<BubblePosition> movingBalls;
    bool running = false;
};

State& state()
{
    static State simulation;
    return simulation;
}

// Null outside the grid, which lets slideDiagonal probe column -1 or one past the last without its
// own range test.
BubbleCell* cell(std::int32_t c, std::int32_t r)
{
    const State& s = state();
    if (c < 0 || r < 0 || c >= s.columns || r >= s.rows) return nullptr;
    return s.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
}

bool filled(BubblePosition p)
{
    const auto& list = state().filledThisPass;
    return std::find(list.begin(), list.end(), p) != list.end();
}

// Follows a ball by position: when the one listed at (2,3) moves to (2,4), its entry is rewritten.
// A ball that was at rest has no entry and gets a new one.
void trackMovedBall(BubblePosition from, BubblePosition to)
{
    auto& moving = state().movingBalls;
    auto found = std::find(moving.begin(), moving.end(), from);
    if (found != moving.end()) {
        *found = to;
    } else {
        moving.push_back(to);
    }
}

void recordMove(BubblePosition from, BubblePosition to, bool portal)
{
    BubbleCell* source = cell(from.column, from.row);
    BubbleCell* target = cell(to.column, to.row);
    AnimationEvent* event = AnimationEvent::make(portal ? 5 : 1, from.column, from.row);
    event->targetColumn = to.column;
    event->targetRow = to.row;
    event->setBall(source->getBall());
    state().events->push_back(event);
    // The target must take the ball before the source is emptied, or there would be nothing left
    // to read.
    target->setBall(source->getBall());
    source->setBall(nullptr);
    state().filledThisPass.push_back(to);
    trackMovedBall(from, to);
}

// Holes are passed over, anything else that cannot receive a ball ends the search. From row 2 with
// a hole in row 3 and a free cell in row 4, the result is row 4. The caller takes a row of 0 or
// more as found, so the default position must have a negative row.
BubblePosition findFallTarget(std::int32_t c, std::int32_t r)
{
    for (std::int32_t below = r + 1; below < state().rows; ++below) {
        BubbleCell* candidate = cell(c, below);
        if (candidate->canReceiveBall()) return BubblePosition(c, below);
        if (!candidate->isHole()) break;
    }
    return BubblePosition();
}

void releaseAntiMoveForCarrier(BubbleCell* carrier)
{
    const BaseBall* ball = carrier->getBall();
    if (carrier->isAntiMoveKind() && ball != nullptr && (ball->isIngredient() || isChestBall(ball))) {
        carrier->onHitFromNeighbour();
        // The board's own cell loses the layer as well, as the redraw of the copy's cell shows:
        // the ball that falls in after the carrier is free.
        BubbleField* field = BubbleField::getInstance();
        BubbleCell* live = field != nullptr ? field->getCell(carrier->getColumn(), carrier->getRow()) : nullptr;
        // This changes the live board while the fall is still being computed, unlike the ball
        // moves, which wait for applySimulation.
        if (live != nullptr && live != carrier && live->isAntiMoveKind()) live->onHitFromNeighbour();
    }
}

void straightFallPass()
{
    const State& s = state();
    // Going from the bottom up lets a stack move together: with balls in rows 1 and 2 above a free
    // row 3, row 2 empties first and row 1 can follow in the same sweep. The last row is left out
    // because nothing lies below it.
    for (std::int32_t r = s.rows - 2; r >= 0; --r) {
        for (std::int32_t c = 0; c < s.columns; ++c) {
            BubbleCell* here = cell(c, r);
            releaseAntiMoveForCarrier(here);
            if (!here->hasMovableBall() || here->getKind() == 32 || filled(BubblePosition(c, r))) continue;
            const BubblePosition target = findFallTarget(c, r);
            if (target.row >= 0) recordMove(BubblePosition(c, r), target, false);
        }
    }
}

/// The first row of a column whose cell is not a hole; -1 for a column of holes.
std::int32_t topCellRow(std::int32_t c)
{
    for (std::int32_t r = 0; r < state().rows; ++r) {
        if (!cell(c, r)->isHole()) return r;
    }
    return -1;
}

// With no marked spawn cells, each column is fed at its first cell that is not a hole. Otherwise a
// copy of the marked cells is sorted by column, then row: (3,0), (1,2), (1,0) becomes (1,0),
// (1,2), (3,0). The generator is asked in this order.
std::vector<BubblePosition> entryCells(const GGame& level)
{
    std::vector<BubblePosition> entries;
    if (level.spawnCells.empty()) {
        for (std::int32_t c = 0; c < state().columns; ++c) {
            const std::int32_t r = topCellRow(c);
            if (r != -1) entries.emplace_back(c, r);
        }
        return entries;
    }
    entries = level.spawnCells;
    std::stable_sort(entries.begin(), entries.end(), [](BubblePosition a, BubblePosition b) {
        return a.column != b.column ? a.column < b.column : a.row < b.row;
    });
    return entries;
}

void spawnPass(BubbleField* field)
{
    for (const BubblePosition& p : entryCells(*field->getLevel())) {
        BubbleCell* entry = cell(p.column, p.row);
        // Tested before generating, so no ball is made for an occupied entry or for a marked cell
        // outside the grid.
        if (entry == nullptr || !entry->canReceiveBall()) continue;
        BaseBall* ball = field->getGenerator()->generate(p.column, p.row);
        AnimationEvent* event = AnimationEvent::make(0, -1, -1);
        event->targetColumn = p.column;
        event->targetRow = p.row;
        event->setBall(ball);
        state().events->push_back(event);
        entry->setBall(ball);
        // Marking the entry as filled holds the new ball there until the next pass, so an entry
        // yields at most one ball per pass.
        state().filledThisPass.push_back(p);
        trackMovedBall(p, p);
    }
}

// Fills a cell from one of its two upper neighbours, trying a random side first and then the
// other. For (4,5) with a first step of 1, the sources are (5,4) and then (3,4). False when
// neither has a movable ball that is still to move in this pass.
bool slideDiagonal(BubblePosition to)
{
    const std::int32_t first = Tools::random() >= 0.5f ? -1 : 1;
    for (std::int32_t d : {first, -first}) {
        const BubblePosition from(to.column + d, to.row - 1);
        BubbleCell* source = cell(from.column, from.row);
        if (source != nullptr && source->hasMovableBall() && !filled(from)) {
            recordMove(from, to, false);
            return true;
        }
    }
    return false;
}

bool holdsBallsBack(const BubbleCell* c)
{
    return c->isAntiMoveKind() || c->isBlockingKind() || c->getKind() == 32;
}

void diagonalPass(const GGame& level)
{
    const State& s = state();
    for (std::int32_t r = s.rows - 2; r >= 0; --r) {
        for (std::int32_t c = 0; c < s.columns; ++c) {
            if (!holdsBallsBack(cell(c, r))) continue;
            for (std::int32_t below = r + 1; below < s.rows; ++below) {
                BubbleCell* candidate = cell(c, below);
                if (candidate->canReceiveBall()) {
                    // One successful slide ends the search under this holding cell until the next
                    // sweep. If no neighbour can give a ball, the free cell is skipped and a lower
                    // one is tried.
                    if (slideDiagonal(BubblePosition(c, below))) break;
                    continue;
                }
                if (!candidate->isHole()) break;
            }
        }
    }
    if (level.spawnCells.empty()) return;
    for (std::int32_t c = 0; c < s.columns; ++c) {
        const std::int32_t r = topCellRow(c);
        // A top cell in row 0 has no row above to slide from, and -1 means a column of holes.
        if (r <= 0) continue;
        const BubblePosition top(c, r);
        const bool marked = std::find(level.spawnCells.begin(), level.spawnCells.end(), top) !=
                            level.spawnCells.end();
        if (!marked && cell(c, r)->canReceiveBall()) slideDiagonal(top);
    }
}

// A tracked ball whose cell was not filled in this pass has stopped: it gets an event of type 4 at
// its own position and leaves the list. In a puzzle, a ball falling two cells through two passes
// lands in a third; the fourth is empty and ends the run, leaving three passes.
void landingPass()
{
    State& s = state();
    std::vector<BubblePosition> stillMoving;
    for (const BubblePosition& p : s.movingBalls) {
        if (filled(p)) {
            stillMoving.push_back(p);
            continue;
        }
        AnimationEvent* event = AnimationEvent::make(4, p.column, p.row);
        event->targetColumn = p.column;
        event->targetRow = p.row;
        event->setBall(cell(p.column, p.row)->getBall());
        s.events->push_back(event);
    }
    s.movingBalls = std::move(stillMoving);
}

void buildTrajectories()
{
    State& s = state();
    for (std::size_t p = 0; p < s.passes.size(); ++p) {
        // A matched trajectory is taken out of this copy, so its new position cannot be mistaken
        // for the source of a later event in the same pass.
        std::vector<BallTrajectory*> notMoved = s.trajectories;
        std::vector<BallTrajectory*> fresh;
        for (AnimationEvent* event : s.passes[p]) {
            BallTrajectory* trajectory = nullptr;
            // Spawn events have type 0 and no source cell, so they go straight to a new
            // trajectory.
            if (event->type != 0) {
                const BubblePosition source(event->column, event->row);
                auto found = std::find_if(notMoved.begin(), notMoved.end(), [source](BallTrajectory* t) {
                    return t->getLastStep() != nullptr && t->getLastStep()->position == source;
                });
                if (found != notMoved.end()) {
                    trajectory = *found;
                    notMoved.erase(found);
                }
            }
            if (trajectory == nullptr) {
                trajectory = BallTrajectory::create(static_cast<BaseBall*>(event->getBall()),
                                                    static_cast<std::int32_t>(p));
                trajectory->retain();
                fresh.push_back(trajectory);
            }
            event->setTrajectory(trajectory);
            trajectory->addStep(event->type, BubblePosition(event->targetColumn, event->targetRow));
        }
        // Trajectories without an event get a waiting step, which keeps the steps in line with the
        // passes: with five passes, a ball that first moves in pass 2 is given three steps.
        for (BallTrajectory* waiting : notMoved) waiting->addStep(TrajectoryItem::kMove);
        s.trajectories.insert(s.trajectories.end(), fresh.begin(), fresh.end());
    }
}

void releaseCells()
{
    for (auto& rowCells : state().cells) {
        for (BubbleCell* c : rowCells) c->release();
    }
    state().cells.clear();
}

void releaseRun()
{
    State& s = state();
    for (auto& pass : s.passes) {
        for (AnimationEvent* event : pass) {
            // The event lets go of its trajectory before the trajectories themselves are released
            // below.
            event->setTrajectory(nullptr);
            event->release();
        }
    }
    s.passes.clear();
    for (BallTrajectory* trajectory : s.trajectories) trajectory->release();
    s.trajectories.clear();
    s.movingBalls.clear();
}

}  // namespace fall_simulation
}  // namespace

void runFallSimulation(const CellGrid& grid, const std::string& levelType)
{
    using namespace fall_simulation;
    State& s = state();
    releaseCells();
    s.rows = static_cast<std::int32_t>(grid.size());
    // The width comes from the first row, and cell() trusts it, so no row may be shorter than that
    // one.
    s.columns = grid.empty() ? 0 : static_cast<std::int32_t>(grid[0].size());
    for (const auto& rowCells : grid) {
        std::vector<BubbleCell*> copies;
        for (const BubbleCell* live : rowCells) {
            BubbleCell* copy = live->clone();
            copy->retain();
            copies.push_back(copy);
        }
        s.cells.push_back(std::move(copies));
    }
    // A fall computed but not applied is computed again from the live grid.
    s.running = true;
    releaseRun();
    BubbleField* field = BubbleField::getInstance();
    const bool puzzle = levelType == GGame::kTypePuzzle;
    // An upper bound in case sweeps keep adding events: a 9 by 9 board allows 81 + 4 = 85 per
    // pass.
    const std::size_t sweepLimit = static_cast<std::size_t>(s.rows * s.columns) + 4;
    for (int pass = 0; pass < kMaxFallPasses; ++pass) {
        std::vector<AnimationEvent*> events;
        s.events = &events;
        s.filledThisPass.clear();
        for (std::size_t sweep = 0; sweep < sweepLimit; ++sweep) {
            const std::size_t before = events.size();
            // Portals: no cell feeds a portal entrance, so the portal pass moves nothing.
            straightFallPass();
            // Puzzle levels get no new balls and no diagonal slides; balls only drop straight.
            if (!puzzle && field != nullptr) {
                spawnPass(field);
                diagonalPass(*field->getLevel());
            }
            if (events.size() == before) break;
        }
        landingPass();
        s.events = nullptr;
        if (events.empty()) break;
        s.passes.push_back(std::move(events));
    }
    if (s.passes.empty()) {
        // Nothing moved, so isFallRunning tells the caller there is nothing to play. The cloned
        // cells stay until the next run or release.
        s.running = false;
        return;
    }
    buildTrajectories();
}

// This is the state's own list: the next run or releaseFallSimulation empties it and releases its
// trajectories.
const std::vector<BallTrajectory*>& fallTrajectories() { return fall_simulation::state().trajectories; }

std::size_t fallPassCount() { return fall_simulation::state().passes.size(); }

bool isFallRunning() { return fall_simulation::state().running; }

// Only cells present in both grids are written, so without a computed fall nothing changes. Each
// ball is also told its new column and row. The trajectories remain readable afterwards, until
// releaseFallSimulation or another run.
void applySimulation(const CellGrid& grid)
{
    auto& s = fall_simulation::state();
    for (std::size_t r = 0; r < grid.size() && r < s.cells.size(); ++r) {
        for (std::size_t c = 0; c < grid[r].size() && c < s.cells[r].size(); ++c) {
            BaseBall* ball = s.cells[r][c]->getBallRaw();
            grid[r][c]->setBall(ball);
            if (ball != nullptr) ball->setBubblePosition(static_cast<std::int32_t>(c), static_cast<std::int32_t>(r));
        }
    }
    s.running = false;
}

void releaseFallSimulation()
{
    fall_simulation::releaseCells();
    fall_simulation::releaseRun();
    fall_simulation::state().running = false;
}

}  // namespace game
