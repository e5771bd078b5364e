/*
 * Works out what special balls do when two are swapped, when a fired one's countdown has run out,
 * and when a blast sets one off. For a swap, the pair's kinds choose a shape, the shape's builder
 * fills a combination and its areas, and one sweep collects the cells. A blast instead makes
 * animation events; a grid of claims shared along the chain decides which event keeps a cell, and
 * a special ball it reaches fires in turn. The apply flag separates the real move from a trial,
 * which leaves board and goals alone. The hooks installed at the end give access to the current
 * field.
 */
#include "board/SpecialCombinations.h"

#include "board/BubbleField.h"
#include "board/DeathCrystalChain.h"
#include "board/MatchFinder.h"
#include "board/SideGoals.h"
#include "pieces/BaseBall.h"
#include "shell/PlayStatistics.h"
#include "shell/Tools.h"
#include "shell/Utils.h"

#include "base/HeldReference.h"

#include <algorithm>
#include <memory>

namespace game {
namespace {
namespace special_combinations {

/// The two balls of the last "SUPER T+T" (compared only, never dereferenced) and their rows.
/// The pair holds its balls: a ball that went away could otherwise leave its address to a new
/// ball, and a later armed bomb at that address would go off over the pair's wider area.
struct SuperPair {
    std::shared_ptr<BaseBall> first;
    std::shared_ptr<BaseBall> second;
    // The rows at the time of the swap; findTimerBoom compares them to learn whether the two balls
    // lay side by side or one above the other.
    std::int32_t firstRow = 0;
    std::int32_t secondRow = 0;
};
/// Never destroyed: the pair lets go of its balls when the next level starts, not at exit.
SuperPair& lastSuperPair()
{
    static auto* pair = new SuperPair();
    return *pair;
}

bool inBoard(const CellGrid& grid, std::int32_t column, std::int32_t row)
{
    // The row is checked before the column because the column's bound is read from that row.
    return row >= 0 && static_cast<std::size_t>(row) < grid.size() && column >= 0 &&
           static_cast<std::size_t>(column) < grid[static_cast<std::size_t>(row)].size();
}

BubbleCell* cellAt(const CellGrid& grid, std::int32_t column, std::int32_t row)
{
    return inBoard(grid, column, row) ? grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]
                                      : nullptr;
}

BaseBall* ballAt(const CellGrid& grid, std::int32_t column, std::int32_t row)
{
    BubbleCell* cell = cellAt(grid, column, row);
    return cell != nullptr ? cell->getBall() : nullptr;
}

CellClaim& claimAt(ClaimGrid& claims, std::int32_t column, std::int32_t row)
{
    // Makes no bounds check: the claims need the board's shape, and callers must pass a cell
    // inside it.
    return claims[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

std::int32_t columnCount(const CellGrid& grid) { return grid.empty() ? 0 : static_cast<std::int32_t>(grid[0].size()); }
std::int32_t rowCount(const CellGrid& grid) { return static_cast<std::int32_t>(grid.size()); }

// Both ends of a rectangle are inclusive, so a board of 9 columns and 8 rows gives 0, 0, 8, 7. An
// empty board gives last indexes of -1, and loops over it do nothing.
CellRect wholeBoard(const CellGrid& grid) { return {0, 0, columnCount(grid) - 1, rowCount(grid) - 1}; }
CellRect wholeRow(const CellGrid& grid, std::int32_t row) { return {0, row, columnCount(grid) - 1, row}; }
CellRect wholeColumn(const CellGrid& grid, std::int32_t column) { return {column, 0, column, rowCount(grid) - 1}; }
CellRect around(BubblePosition p, std::int32_t columns, std::int32_t rows)
{
    // May reach past the edge: around column 0, row 3 with 1 and 1 it spans columns -1 to 1 and
    // rows 2 to 4, and the loops that walk it skip the cells outside.
    return {p.column - columns, p.row - rows, p.column + columns, p.row + rows};
}

bool isLine(std::int32_t kind) { return kind == BallKind::kHorizontalLine || kind == BallKind::kVerticalLine; }
bool isBomb(std::int32_t kind) { return kind == BallKind::kBomb; }
bool isCube(std::int32_t kind) { return kind == BallKind::kColourCube; }

/// The pair shapes of a two-ball combination, in the order they are tried.
enum class PairShape { kNone, kLineLine, kLineBomb, kBombBomb, kCubeBomb, kCubeLine, kCubeCube, kCubeBall, kWheel, kColourPot, kColouredCrystal };

bool either(std::int32_t a, std::int32_t b, bool (*first)(std::int32_t), bool (*second)(std::int32_t))
{
    return (first(a) && second(b)) || (first(b) && second(a));
}

bool isCubePartner(const BaseBall* ball)
{
    return ball->getSpecialKind() != BallKind::kButterfly &&
           (ball->getSpecialKind() == BallKind::kReflector || ball->isRecolourable());
}

PairShape pairShape(const BaseBall* a, const BaseBall* b)
{
    // The first match wins, so the order matters: the pairs of a cube with a bomb or a line must
    // be tested before cube-with-ball, which would also accept such a partner if it can be
    // recoloured.
    const std::int32_t ka = a->getSpecialKind();
    const std::int32_t kb = b->getSpecialKind();
    if (isLine(ka) && isLine(kb)) return PairShape::kLineLine;
    if (either(ka, kb, isLine, isBomb)) return PairShape::kLineBomb;
    if (isBomb(ka) && isBomb(kb)) return PairShape::kBombBomb;
    if (either(ka, kb, isCube, isBomb)) return PairShape::kCubeBomb;
    if (either(ka, kb, isCube, isLine)) return PairShape::kCubeLine;
    if (isCube(ka) && isCube(kb)) return PairShape::kCubeCube;
    if ((isCube(ka) && isCubePartner(b)) || (isCube(kb) && isCubePartner(a))) return PairShape::kCubeBall;
    if (ka == BallKind::kWheel || kb == BallKind::kWheel) return PairShape::kWheel;
    auto potPartner = [](const BaseBall* pot, const BaseBall* other) {
        return pot->getSpecialKind() == BallKind::kColourPot && other->getSpecialKind() == BallKind::kPlain &&
               !other->isIngredient();
    };
    if (potPartner(a, b) || potPartner(b, a)) return PairShape::kColourPot;
    auto crystalPartner = [](const BaseBall* crystal, const BaseBall* other) {
        return crystal->getSpecialKind() == BallKind::kColouredCrystal && other->isRecolourable();
    };
    if (crystalPartner(a, b) || crystalPartner(b, a)) return PairShape::kColouredCrystal;
    return PairShape::kNone;
}

/// The state of one two-ball combination while it is built.
struct PairBuild {
    const CellGrid& grid;
    BaseBall* a;
    BaseBall* b;
    // False for a trial: the builders then fill in the combination but hit no obstacle, count no
    // goal and change no ball.
    bool apply;
    BubbleCombinations* combination;
    std::vector<CellRect> areas;
    std::int32_t targetColour = 0;  // 0: every ball
    bool collectEmptyCells = false;
    std::vector<BubblePosition> visited;
};

/// Hits the obstacles of one swept band and checks it for a death crystal; false when a crystal
/// cancels the combination.
bool sweepBand(PairBuild& build, const CellRect& band, int runeHits)
{
    SweepObstacleHooks& hooks = sweepObstacleHooks();
    // Runes take one hit from a band of a cross but two from the area of two bombs, while spiders
    // take one either way. A hook that is not set is skipped.
    for (int i = 0; i < runeHits; ++i) {
        if (hooks.hitBigRunes) hooks.hitBigRunes(band);
    }
    if (hooks.hitSpiders) hooks.hitSpiders(band);
    const BubblePosition trigger(build.combination->triggerColumn, build.combination->triggerRow);
    return !checkDeathCrystalHit(build.grid, band.firstColumn, band.firstRow, band.lastColumn, band.lastRow, trigger);
}

/// Counts the combination's side goal; true when it counted, which raises fixedScore to 5000.
void countCombination(BubbleCombinations* combination, const char* name)
{
    // Builders must set their own fixedScore before this call, or they would overwrite the 5000
    // with the ordinary value.
    if (countCombinationGoal(name)) combination->fixedScore = 5000;
}

/// "SUPER 4+4" and "SUPER T+4": bands through B's row(s) and column(s).
bool buildCross(PairBuild& build, std::int32_t halfWidth)
{
    BubbleCombinations* combination = build.combination;
    const bool lines = halfWidth == 0;
    combination->name = lines ? "SUPER 4+4" : "SUPER T+4";
    combination->fixedScore = lines ? 1020 : 2700;
    combination->scorePerBall = 0;
    build.collectEmptyCells = true;
    const BubblePosition p = build.b->getBubblePosition();
    const std::int32_t columns = columnCount(build.grid);
    const std::int32_t rows = rowCount(build.grid);
    // With halfWidth 1 on a 9 by 9 board and B at column 4, row 5, the row band is rows 4 to 6 and
    // the column band columns 3 to 5. Each has 27 cells and they share 9, so the sweep handles 45
    // cells.
    const CellRect rowBand{0, p.row - halfWidth, columns - 1, p.row + halfWidth};
    const CellRect columnBand{p.column - halfWidth, 0, p.column + halfWidth, rows - 1};
    build.areas = {rowBand, columnBand};
    if (build.apply) {
        for (const CellRect& band : build.areas) {
            // A crystal in the first band ends the build before the second band is swept and
            // before a goal is counted.
            if (!sweepBand(build, band, 1)) return false;
        }
        if (lines) {
            countSpecialGoal("stripe", build.a);
            countSpecialGoal("stripe", build.b);
            countCombination(combination, "4+4");
        } else {
            BaseBall* line = isLine(build.a->getSpecialKind()) ? build.a : build.b;
            countSpecialGoal("stripe", line);
            countSpecialGoal("bomb", line == build.a ? build.b : build.a);
            countCombination(combination, "4+T");
        }
    }
    if (build.apply) {
        build.b->setSpecAnimation(lines ? "SpecAnimationCrossLines" : "SpecAnimationTripleCrossLines");
        build.a->setSpecAnimation("SpecAnimationOff");
    }
    return true;
}

bool buildTwoBombs(PairBuild& build)
{
    BubbleCombinations* combination = build.combination;
    combination->name = "SUPER T+T";
    combination->pairCells.clear();
    build.collectEmptyCells = true;
    const BubblePosition pa = build.a->getBubblePosition();
    const BubblePosition pb = build.b->getBubblePosition();
    // The box around both bombs, grown by one cell on each side: bombs at columns 3 and 4 of row 4
    // give columns 2 to 5 and rows 3 to 5, 12 cells.
    const CellRect area{std::min(pa.column, pb.column) - 1, std::min(pa.row, pb.row) - 1,
                        std::max(pa.column, pb.column) + 1, std::max(pa.row, pb.row) + 1};
    build.areas = {area};
    if (build.apply) {
        // Remembered so that findTimerBoom can give these two balls their wider area when they go
        // off as fired bombs. The assignment also lets go of the balls of the previous pair.
        lastSuperPair() = {engine::holdReference(build.a), engine::holdReference(build.b),
                           pa.row, pb.row};
        if (!sweepBand(build, area, 2)) return false;
        countSpecialGoal("bomb", build.a);
        countSpecialGoal("bomb", build.b);
        countCombination(combination, "T+T");
    }
    return true;
}

/// Rows 4, 5 and 7: the cube sweeps every ball of the partner's colour over the board.
void buildCubeSweep(PairBuild& build, const char* name, std::int32_t superMode)
{
    BubbleCombinations* combination = build.combination;
    BaseBall* cube = isCube(build.a->getSpecialKind()) ? build.a : build.b;
    BaseBall* partner = cube == build.a ? build.b : build.a;
    const BubblePosition cubeCell = cube->getBubblePosition();
    combination->name = name;
    combination->superMode = superMode;
    if (superMode == 2) combination->superCenter = cubeCell;
    if (superMode == 1) combination->keptCells = {cubeCell};
    // The cube is listed by hand because its colour need not be the target, and it is marked as
    // visited below so that the sweep cannot list it a second time.
    combination->balls = {cubeCell};
    combination->sourceBall = cube;
    build.visited = {cubeCell};
    build.targetColour = partner->getColour();
    build.areas = {wholeBoard(build.grid)};
    if (!build.apply) return;
    // Mode 2 means the partner is a bomb, 1 a line and -1 an ordinary ball, which has no
    // combination goal. The goal's name differs from the combination's: "SUPER 5+4" counts as
    // "4+5".
    if (superMode == 2) {
        countSpecialGoal("bomb", partner);
        countSpecialGoal("superbomb", cube);
        countCombination(combination, "5+T");
    } else if (superMode == 1) {
        countSpecialGoal("stripe", partner);
        countSpecialGoal("superbomb", cube);
        countCombination(combination, "4+5");
    } else {
        countSpecialGoal("superbomb", cube);
    }
}

void buildTwoCubes(PairBuild& build)
{
    build.combination->name = "SUPER 5+5";
    // targetColour stays 0, so the sweep takes every ball on the board, both cubes included.
    build.areas = {wholeBoard(build.grid)};
    if (!build.apply) return;
    countSpecialGoal("superbomb", build.a);
    countSpecialGoal("superbomb", build.b);
    countCombination(build.combination, "5+5");
}

void buildWheel(PairBuild& build)
{
    BubbleCombinations* combination = build.combination;
    BaseBall* wheel = build.a->getSpecialKind() == BallKind::kWheel ? build.a : build.b;
    BaseBall* partner = wheel == build.a ? build.b : build.a;
    const BubblePosition w = wheel->getBubblePosition();
    const BubblePosition p = partner->getBubblePosition();
    combination->name = "WHEEL";
    // No area is set for a wheel, so the sweep adds nothing and these two stay the only balls.
    combination->balls = {build.a->getBubblePosition(), build.b->getBubblePosition()};
    combination->superMode = 4;
    combination->superCenter = w;
    // The direction points from the partner to the wheel: a wheel at column 5 and a partner at
    // column 4 of the same row give (1, 0).
    if (build.apply) wheel->setRollDirection(BubblePosition(w.column - p.column, w.row - p.row));
}

void buildColourPot(PairBuild& build)
{
    BubbleCombinations* combination = build.combination;
    BaseBall* pot = build.a->getSpecialKind() == BallKind::kColourPot ? build.a : build.b;
    BaseBall* partner = pot == build.a ? build.b : build.a;
    combination->name = "ColorPot";
    combination->superMode = 5;
    combination->balls = {pot->getBubblePosition()};
    combination->potColour = partner->getColour();
}

void buildColouredCrystal(PairBuild& build)
{
    BaseBall* crystal = build.a->getSpecialKind() == BallKind::kColouredCrystal ? build.a : build.b;
    BaseBall* partner = crystal == build.a ? build.b : build.a;
    if (build.apply) paintFromCrystal(build.grid, crystal, partner);
    const BubblePosition c = crystal->getBubblePosition();
    // An area of one cell makes the sweep list the crystal alone; the balls it painted are not
    // part of the combination.
    build.areas = {CellRect{c.column, c.row, c.column, c.row}};
}

bool wasVisited(const PairBuild& build, BubblePosition p)
{
    return std::find(build.visited.begin(), build.visited.end(), p) != build.visited.end();
}

/// The area sweep: every area's cells, rows from the top, fill balls and emptyCells.
void sweepAreas(PairBuild& build)
{
    BubbleCombinations* combination = build.combination;
    for (const CellRect& area : build.areas) {
        for (std::int32_t r = area.firstRow; r <= area.lastRow; ++r) {
            for (std::int32_t c = area.firstColumn; c <= area.lastColumn; ++c) {
                const BubblePosition p(c, r);
                // Where two bands cross, a cell comes up twice; the visited list keeps its ball
                // from being listed and scored twice.
                if (!inBoard(build.grid, c, r) || wasVisited(build, p)) continue;
                build.visited.push_back(p);
                const BaseBall* ball = ballAt(build.grid, c, r);
                if (ball != nullptr && (build.targetColour == 0 || ball->getColour() == build.targetColour)) {
                    combination->balls.push_back(p);
                } else if (build.collectEmptyCells) {
                    combination->getEmptyCells().push_back(p);
                }
            }
        }
    }
}

// --- blasts -----------------------------------------------------------------------------------

/// The stretch of a line blast: from after the nearest reflector before `from` to before the
/// nearest one after it, along columns (horizontal) or rows (vertical).
CellRect lineStretch(const CellGrid& grid, BubblePosition from, bool horizontal)
{
    auto isReflector = [&grid](std::int32_t c, std::int32_t r) {
        const BubbleCell* cell = cellAt(grid, c, r);
        return cell != nullptr && cell->getBallRaw() != nullptr && cell->getBallRaw()->getColour() == BallColour::kReflector;
    };
    const std::int32_t step = 1;
    // Both ends start at the source and move outwards. In a row of 9 with the source at column 4
    // and a reflector at column 7 the stretch is 0 to 6: the reflector's own cell is left out.
    std::int32_t first = horizontal ? from.column : from.row;
    std::int32_t last = first;
    const std::int32_t limit = horizontal ? columnCount(grid) - 1 : rowCount(grid) - 1;
    while (first > 0 && !(horizontal ? isReflector(first - step, from.row) : isReflector(from.column, first - step))) --first;
    while (last < limit && !(horizontal ? isReflector(last + step, from.row) : isReflector(from.column, last + step))) ++last;
    if (horizontal) return {first, from.row, last, from.row};
    return {from.column, first, from.column, last};
}

/// The state of one blast.
struct Blast {
    const CellGrid& grid;
    ClaimGrid& claims;
    BaseBall* source;
    std::int32_t kind;
    std::int32_t delay;
    bool swapped;
    std::int32_t level;
    std::int32_t targetColour = 0;
    std::vector<AnimationEvent*>& events;
};

AnimationEvent* blastEvent(const Blast& blast, std::int32_t type, std::int32_t column, std::int32_t row)
{
    // The caller has to put the new event into the blast's list or release it.
    AnimationEvent* event = AnimationEvent::make(type, column, row);
    event->name = "activate";
    event->delay = blast.delay;
    event->comboChain = comboChain;
    // Fired lines set these flags like unfired ones; a bomb or a cube leaves both false.
    event->sweepHorizontal = blast.kind == BallKind::kHorizontalLine || blast.kind == BallKind::kFiredHorizontalLine;
    event->sweepVertical = blast.kind == BallKind::kVerticalLine || blast.kind == BallKind::kFiredVerticalLine;
    return event;
}

void armBombEvent(const CellGrid& grid, std::int32_t column, std::int32_t row, AnimationEvent* event)
{
    const BaseBall* ball = ballAt(grid, column, row);
    if (ball == nullptr || ball->getSpecialKind() != BallKind::kBomb) return;
    // A bomb caught by a blast is not destroyed by this event but turned into a fired bomb, a kind
    // that findTimerBoom sets off once its countdown is 0.
    event->type = AnimationEvent::kTransform;
    event->newKind = BallKind::kFiredBomb;
}

void dropEvent(std::vector<AnimationEvent*>& events, AnimationEvent* event)
{
    // Taken out of the list before the release, so that the list does not keep a pointer to an
    // event that was given up.
    events.erase(std::remove(events.begin(), events.end(), event), events.end());
    event->release();
}

bool sameClaimTarget(const AnimationEvent* a, const AnimationEvent* b)
{
    return a->type == b->type && a->column == b->column && a->row == b->row && a->name == b->name &&
           a->hitsCell == b->hitsCell;
}

/// Step 5: the new event claims the cell, or loses to the older blast claim. Answers whether
/// it holds the claim as the cell's first blast (only then may it fire a special).
bool claimForBlast(Blast& blast, AnimationEvent* event)
{
    CellClaim& claim = claimAt(blast.claims, event->column, event->row);
    if (claim.event == nullptr) {
        claim.event = event;
        claim.activated = true;
        blast.events.push_back(event);
        return true;
    }
    // The older event may already have been turned into a transform, so the new one needs the same
    // treatment before their types are compared.
    armBombEvent(blast.grid, event->column, event->row, event);
    // Only an equal hit that comes earlier replaces the older one: against a claim with delay 30 a
    // new event with delay 12 wins, while at equal delays the older event stays.
    if (sameClaimTarget(claim.event, event) && event->delay < claim.event->delay) {
        dropEvent(blast.events, claim.event);
        claim.event = event;
        blast.events.push_back(event);
    } else {
        event->release();
    }
    // The cell was claimed before, so its special ball has had its turn. Answering false here is
    // what ends a chain of specials that reach each other.
    return false;
}

/// Steps 3 to 6 for one cell of the blast.
void blastCell(Blast& blast, std::int32_t column, std::int32_t row)
{
    CellClaim& claim = claimAt(blast.claims, column, row);
    // A struck obstacle is marked as activated without an event in its claim, so blasts that cross
    // at its cell hit it once.
    if (claim.activated && claim.event == nullptr) return;  // spent
    if (claim.event != nullptr && !claim.activated) return;  // taken by a combination
    BubbleCell* cell = cellAt(blast.grid, column, row);
    BaseBall* ball = cell->getBall();
    if (ball == nullptr || (blast.targetColour != 0 && ball->getColour() != blast.targetColour)) {
        const bool struck = (cell->isBlockingKind() && !cell->isHitImmuneKind()) || cell->getKind() == 3 ||
                            cell->getKind() == 4;
        if (blast.targetColour != 0 || !struck || claim.event != nullptr) return;
        claim.activated = true;
        blast.events.push_back(blastEvent(blast, AnimationEvent::kDestroy, column, row));
        return;
    }
    AnimationEvent* event;
    // A question ball is turned into a plain one instead of being destroyed, and its event does
    // not hit the cell beneath.
    if (ball->getSpecialKind() == BallKind::kQuestion) {
        event = blastEvent(blast, AnimationEvent::kTransform, column, row);
        event->newKind = BallKind::kPlain;
    } else {
        event = blastEvent(blast, AnimationEvent::kDestroy, column, row);
        event->hitsCell = true;
    }
    // With comboChain 2 and level 1 the ball earns (2 + 1) * 60 = 180 points.
    event->score = static_cast<std::int64_t>(comboChain + blast.level) * 60;
    event->origin = blast.source;
    if (blast.kind == BallKind::kColourCube && ball != blast.source) {
        event->setSourceBall(blast.source);
        event->delay += 24;
    }
    // claimForBlast takes over the event and may release it, so the event must not be touched once
    // the answer is false. The source stops here as well, or it would set itself off again.
    if (!claimForBlast(blast, event) || !ball->isActivatableSpecial() || ball == blast.source) return;
    armBombEvent(blast.grid, column, row, event);
    // The special's own event and the blast it starts share the later delay: hit by a line with
    // delay 10 both get 11, hit by a cube with delay 10 both get 10 + 24 + 1 = 35.
    event->delay += 1;
    activateSpecialBall(blast.grid, blast.claims, BubblePosition(column, row), event->delay, blast.swapped,
                        blast.level + 1, blast.events);
}

/// Step 1: the area of the blast by the source's kind; false when the blast has no events.
bool blastArea(Blast& blast, BubblePosition cell, CellRect& area)
{
    switch (blast.kind) {
    case BallKind::kHorizontalLine:
    case BallKind::kFiredHorizontalLine:
        area = lineStretch(blast.grid, cell, true);
        countSpecialGoal("stripe", blast.source);
        break;
    case BallKind::kVerticalLine:
    case BallKind::kFiredVerticalLine:
        area = lineStretch(blast.grid, cell, false);
        countSpecialGoal("stripe", blast.source);
        break;
    case BallKind::kBomb:
        area = around(cell, 1, 1);
        countSpecialGoal("bomb", blast.source);
        break;
    case BallKind::kColourCube:
        countSpecialGoal("superbomb", blast.source);
        // The goal is counted before the colour is drawn. With no plain-coloured ball on the board
        // the draw gives 0 and the blast ends without events.
        blast.targetColour = pickRandomBoardColour(blast.grid);
        if (blast.targetColour == 0) return false;
        area = wholeBoard(blast.grid);
        return true;
    default:
        return false;
    }
    SweepObstacleHooks& hooks = sweepObstacleHooks();
    // Lines and bombs come this far; a cube has returned above, so its area over the whole board
    // hits no runes or spiders. A line passes only its stretch between reflectors.
    if (hooks.hitBigRunes) hooks.hitBigRunes(area);
    if (hooks.hitSpiders) hooks.hitSpiders(area);
    return true;
}

}  // namespace special_combinations
}  // namespace

SweepObstacleHooks& sweepObstacleHooks()
{
    static SweepObstacleHooks hooks;
    return hooks;
}

// Replacing the pair with an empty one drops both references, and fired bombs get the ordinary
// area from then on.
void clearLastSuperPair() { special_combinations::lastSuperPair() = {}; }

BubbleCombinations* findSwapCombination(const CellGrid& grid, const std::vector<BaseBall*>& balls, bool apply)
{
    if (balls.size() != 2 || balls[0] == nullptr || balls[1] == nullptr) return nullptr;
    auto counts = [](const BaseBall* ball) {
        const std::int32_t kind = ball->getSpecialKind();
        return ball->isActivatableSpecial() || kind == BallKind::kWheel || kind == BallKind::kColourPot ||
               kind == BallKind::kColouredCrystal;
    };
    if (!counts(balls[0]) && !counts(balls[1])) return nullptr;
    BubbleCombinations* combination = resolveSuperCombination(grid, balls, apply);
    // A trial is not recorded, and neither is a combination without a name, a cube with an
    // ordinary ball or a wheel.
    if (apply && combination != nullptr && !combination->name.empty() && combination->name != "SUPER 5" &&
        combination->name != "WHEEL") {
        PlayStatistics::current().combinationMade(combination->name);
    }
    return combination;
}

BubbleCombinations* resolveSuperCombination(const CellGrid& grid, const std::vector<BaseBall*>& balls, bool apply)
{
    using namespace special_combinations;
    BaseBall* a = balls[0];
    BaseBall* b = balls[1];
    const PairShape shape = pairShape(a, b);
    if (shape == PairShape::kNone) return nullptr;
    BubbleCombinations* combination = BubbleCombinations::create();
    combination->scorePerBall = 60;
    combination->patternRank = 2000;
    // The trigger is B's cell. It must be set before the builders run, because sweepBand passes it
    // to the death crystal check.
    combination->triggerColumn = b->getColumn();
    combination->triggerRow = b->getRow();
    combination->pairCells = {a->getBubblePosition(), b->getBubblePosition()};
    combination->ungrouped = true;
    PairBuild build{grid, a, b, apply, combination, {}, 0, false, {}};
    bool kept = true;
    switch (shape) {
    case PairShape::kLineLine: kept = buildCross(build, 0); break;
    case PairShape::kLineBomb: kept = buildCross(build, 1); break;
    case PairShape::kBombBomb: kept = buildTwoBombs(build); break;
    case PairShape::kCubeBomb: buildCubeSweep(build, "SUPER 5+T", 2); break;
    case PairShape::kCubeLine: buildCubeSweep(build, "SUPER 5+4", 1); break;
    case PairShape::kCubeCube: buildTwoCubes(build); break;
    case PairShape::kCubeBall: buildCubeSweep(build, "SUPER 5", -1); break;
    case PairShape::kWheel: buildWheel(build); break;
    case PairShape::kColourPot: buildColourPot(build); break;
    case PairShape::kColouredCrystal: buildColouredCrystal(build); break;
    case PairShape::kNone: break;
    }
    if (!kept) return nullptr;
    // The sweep has to come after the builder, which sets the areas, the target colour and the
    // visited cells it works from.
    sweepAreas(build);
    return combination;
}

BubbleCombinations* findTimerBoom(const CellGrid& grid, std::int32_t column, std::int32_t row, bool apply)
{
    using namespace special_combinations;
    BaseBall* ball = ballAt(grid, column, row);
    if (ball == nullptr || ball->getCountdown() != 0) return nullptr;
    const std::int32_t kind = ball->getSpecialKind();
    // A range test on the kind numbers: it relies on the fired kinds lying next to each other, so
    // renumbering those constants changes which balls can go off here.
    if (kind < BallKind::kFiredBomb || kind > BallKind::kFiredColourCube) return nullptr;
    BubbleCombinations* combination = BubbleCombinations::create();
    combination->name = "Timer Boom #" + std::to_string(kind);
    combination->triggerColumn = column;
    combination->triggerRow = row;
    combination->scorePerBall = 60;
    combination->patternRank = 1000;
    combination->forced = true;
    combination->ungrouped = true;
    const BubblePosition cell(column, row);
    CellRect area;
    // 0 means no colour filter. A trial of a fired colour cube keeps it at 0 and so lists every
    // ball, while the real boom lists the balls of one colour.
    std::int32_t target = 0;
    switch (kind) {
    case BallKind::kFiredBomb: {
        const SuperPair& pair = lastSuperPair();
        const bool paired = ball == pair.first.get() || ball == pair.second.get();
        // A bomb from the last pair reaches two cells across the line of the pair: for a pair in
        // one row, the bomb at column 3, row 4 covers columns 2 to 4 and rows 2 to 6. Otherwise it
        // covers 5 columns by 3 rows, and a single bomb 3 by 3.
        area = !paired ? around(cell, 1, 1) : pair.firstRow == pair.secondRow ? around(cell, 1, 2) : around(cell, 2, 1);
        break;
    }
    case BallKind::kFiredHorizontalLine: area = wholeRow(grid, row); break;
    case BallKind::kFiredVerticalLine: area = wholeColumn(grid, column); break;
    default:
        area = wholeBoard(grid);
        combination->balls.push_back(cell);
        // Only a boom that goes off draws its colour: a test leaves the random draws alone.
        if (apply) target = static_cast<std::int32_t>(Tools::random() * 6.0f) + 1;
        combination->sourceBall = ball;
        break;
    }
    for (std::int32_t r = area.firstRow; r <= area.lastRow; ++r) {
        for (std::int32_t c = area.firstColumn; c <= area.lastColumn; ++c) {
            if (!inBoard(grid, c, r) || (kind == BallKind::kFiredColourCube && BubblePosition(c, r) == cell)) continue;
            const BaseBall* other = ballAt(grid, c, r);
            if (other == nullptr) {
                combination->getEmptyCells().emplace_back(c, r);
            } else if (target == 0 || other->getColour() == target) {
                combination->balls.emplace_back(c, r);
            }
        }
    }
    if (apply && sweepObstacleHooks().hitBigRunes) sweepObstacleHooks().hitBigRunes(area);
    return combination;
}

void activateSpecialBall(const CellGrid& grid, ClaimGrid& claims, BubblePosition cell, std::int32_t delay,
                         bool swapped, std::int32_t level, std::vector<AnimationEvent*>& events)
{
    using namespace special_combinations;
    BaseBall* source = ballAt(grid, cell.column, cell.row);
    if (source == nullptr) return;
    // Without swapped the depth is thrown away, so a ball reached at depth 3 is scored with level
    // 0 and earns by comboChain alone.
    Blast blast{grid, claims, source, source->getSpecialKind(), delay, swapped, swapped ? level : 0, 0, events};
    CellRect area;
    if (!blastArea(blast, cell, area)) return;
    for (std::int32_t r = area.firstRow; r <= area.lastRow; ++r) {
        for (std::int32_t c = area.firstColumn; c <= area.lastColumn; ++c) {
            // blastCell uses the cell and its claim without checks, so a position must pass
            // inBoard before it goes there.
            if (inBoard(grid, c, r)) blastCell(blast, c, r);
        }
    }
}

std::int32_t pickRandomBoardColour(const CellGrid& grid)
{
    std::vector<BaseBall*> balls;
    for (const auto& rowCells : grid) {
        for (BubbleCell* cell : rowCells) {
            BaseBall* ball = cell->getBall();
            // One entry for each ball, not for each colour, so a colour with more balls on the
            // board has more entries in the draw.
            if (ball != nullptr && BallColour::isPlain(ball->getColour())) balls.push_back(ball);
        }
    }
    while (BaseBall* ball = Utils::vectorRandomPopPtr(balls)) {
        if (BallColour::isPlain(ball->getColour())) return ball->getColour();
    }
    return 0;
}

void paintFromCrystal(const CellGrid& grid, BaseBall* crystal, BaseBall* partner)
{
    (void)crystal;
    const std::int32_t colour = partner->getColour();
    std::vector<BaseBall*> balls;
    for (const auto& rowCells : grid) {
        for (BubbleCell* cell : rowCells) {
            BaseBall* ball = cell->getBall();
            // Balls that already have the colour are left out, so that none of the ten picks below
            // is spent on them.
            if (ball != nullptr && ball->isRecolourable() && ball->getColour() != colour) balls.push_back(ball);
        }
    }
    // Paints at most ten balls; with fewer candidates the loop ends when the pop gives null.
    for (int i = 0; i < 10; ++i) {
        BaseBall* ball = Utils::vectorRandomPopPtr(balls);
        if (ball == nullptr) break;
        ball->setColour(colour);
        ball->updateImage("idle");
    }
}

void installSpecialCombinations()
{
    SpecialCombinationHooks& combinations = specialCombinationHooks();
    combinations.findSwapCombination = [](const std::vector<BaseBall*>& pair, bool apply) -> BubbleCombinations* {
        // The field is looked up at each call instead of being captured, so the hooks can be
        // installed before a field exists; until then they answer null.
        BubbleField* field = BubbleField::getInstance();
        return field != nullptr ? findSwapCombination(field->getCells(), pair, apply) : nullptr;
    };
    combinations.findTimerBoom = [](std::int32_t column, std::int32_t row, bool apply) -> BubbleCombinations* {
        BubbleField* field = BubbleField::getInstance();
        return field != nullptr ? findTimerBoom(field->getCells(), column, row, apply) : nullptr;
    };
    specialActivationHooks().activateSpecialBall = [](ClaimGrid& claims, BubblePosition cell, std::int32_t delay,
                                                      bool givenBalls, std::int32_t level,
                                                      std::vector<AnimationEvent*>& events) {
        if (BubbleField* field = BubbleField::getInstance()) {
            activateSpecialBall(field->getCells(), claims, cell, delay, givenBalls, level, events);
        }
    };
}

}  // namespace game
