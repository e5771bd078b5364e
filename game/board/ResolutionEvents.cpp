/*
 * Turns sorted combinations into one batch of animation events, with at most one claim per cell.
 * buildCombinationEvents fills the grid from makeClaimGrid and lists the caught specials;
 * collectResolutionEvents then fires those and gathers the remaining claims, and
 * enqueueResolvedEvents queues the result. The steps must run in that order, on the same claim
 * grid and with the balls still in their cells, since kinds and colours are read from the board
 * each time. Scores and group numbers come from the counters shared with the match finder.
 */
#include "board/ResolutionEvents.h"

#include "board/BallGenerator.h"
#include "board/BoardScreens.h"
#include "board/BubbleCell.h"
#include "board/MatchFinder.h"
#include "board/SideGoals.h"
#include "pieces/BaseBall.h"
#include "shell/Tools.h"

#include <algorithm>

namespace game {

namespace {
namespace resolution_events {

// Rows come first in the grid although a position is built as (column, row). There is no range
// check, so the (-1, -1) of creationCell may be compared with but not looked up.
BubbleCell* cellAt(const CellGrid& grid, BubblePosition p)
{
    return grid[static_cast<std::size_t>(p.row)][static_cast<std::size_t>(p.column)];
}

CellClaim& claimAt(ClaimGrid& claims, BubblePosition p)
{
    return claims[static_cast<std::size_t>(p.row)][static_cast<std::size_t>(p.column)];
}

bool holdsGivenBall(const std::vector<BaseBall*>* balls, const BaseBall* ball)
{
    // A null ball is refused before the search, so an empty cell can't match a null entry in the
    // list.
    return balls != nullptr && ball != nullptr &&
           std::find(balls->begin(), balls->end(), ball) != balls->end();
}

bool contains(const std::vector<BubblePosition>& cells, BubblePosition p)
{
    return std::find(cells.begin(), cells.end(), p) != cells.end();
}

/// The cell where the combination makes its special, or (-1, -1).
BubblePosition creationCell(const CellGrid& grid, const BubbleCombinations& combination,
                            const std::vector<BaseBall*>* balls)
{
    if (combination.createKind == -1 || combination.balls.empty()) return BubblePosition();
    // The first given ball in the combination's own order wins, which puts the special where the
    // player acted. Without one the cell is drawn at random.
    for (const BubblePosition& p : combination.balls) {
        const BaseBall* ball = cellAt(grid, p)->getBall();
        if (holdsGivenBall(balls, ball) && ball->getSpecialKind() != BallKind::kButterfly) return p;
    }
    const auto count = combination.balls.size();
    auto index = static_cast<std::size_t>(Tools::random() * static_cast<float>(count));
    // With 4 balls a draw of 0.6 gives index 2; the clamp keeps a draw of 1.0 at index 3 instead
    // of past the end.
    return combination.balls[std::min(index, count - 1)];
}

std::int64_t ballScore(const CellGrid& grid, const BubbleCombinations& combination, BubblePosition p)
{
    // A fixed score is paid once, at the trigger cell, and the other cells get 0. Otherwise each
    // ball earns its share: comboIndex 1, chain 2 and 20 per ball give 60.
    if (combination.fixedScore >= 0) {
        const BubblePosition trigger(combination.triggerColumn, combination.triggerRow);
        return p == trigger ? combination.fixedScore : 0;
    }
    (void)grid;
    return static_cast<std::int64_t>(combination.comboIndex + comboChain) * combination.scorePerBall;
}

AnimationEvent* eventForCell(const CellGrid& grid, const BubbleCombinations& combination, BubblePosition p,
                             bool make, std::int64_t score)
{
    const BaseBall* ball = cellAt(grid, p)->getBall();
    const std::int32_t kind = ball != nullptr ? ball->getSpecialKind() : 0;
    if (combination.name == "ColorPot") {
        return makeCellEvent(grid, combination, p, true, 0, score, combination.potColour, false);
    }
    // A question ball turns into a rolled kind whatever `make` says, so it needs no creation cell.
    if (kind == BallKind::kQuestion) {
        return makeCellEvent(grid, combination, p, true, rollQuestionBallKind(), score, 0, false);
    }
    const bool minusInLine = kind == BallKind::kMinus && combination.fromPattern;
    AnimationEvent* event = makeCellEvent(grid, combination, p, make, combination.createKind, score, 0, minusInLine);
    // The penalty makes the score counter book its penalty points in place of the event's score.
    // It applies to line matches only; a minus ball cleared in another way scores normally.
    event->penalty = minusInLine;
    return event;
}

void countSideGoalColour(const CellGrid& grid, std::vector<AnimationEvent*>& events, std::int32_t colour,
                         bool second)
{
    if (colour == 0) return;
    std::int32_t n = 0;
    for (AnimationEvent* event : events) {
        if (event->type != AnimationEvent::kDestroy || event->row < 0 || event->column < 0) continue;
        const BaseBall* ball = cellAt(grid, BubblePosition(event->column, event->row))->getBall();
        if (ball == nullptr || ball->getColour() != colour) continue;
        // Replaces the score computed earlier, so a goal-coloured ball is worth 100 whatever the
        // chain. Transformed balls are neither counted nor changed.
        event->score = 100;
        ++n;
    }
    if (second) {
        countSecondColourGoal(n, colour);
    } else {
        countColourGoal(n, colour);
    }
}

}  // namespace resolution_events
}  // namespace

SpecialActivationHooks& specialActivationHooks()
{
    static SpecialActivationHooks hooks;
    return hooks;
}

ClaimGrid makeClaimGrid(const CellGrid& grid)
{
    ClaimGrid claims(grid.size());
    // Each row takes its own length, so rows of unequal size are allowed.
    for (std::size_t r = 0; r < grid.size(); ++r) claims[r].resize(grid[r].size());
    return claims;
}

void buildCombinationEvents(const CellGrid& grid, ClaimGrid& claims,
                            std::vector<BubblePosition>& specialsToFire,
                            const std::vector<BubbleCombinations*>& combinations,
                            const std::vector<BaseBall*>* balls)
{
    using namespace resolution_events;
    passCombinationCount = 1;
    for (std::size_t i = 0; i < combinations.size(); ++i) {
        BubbleCombinations& combination = *combinations[i];
        bool raised = false;
        if (balls != nullptr) {
            if (i > 0) {
                ++passCombinationCount;
                raised = true;
            }
            // Accepted combinations of a swap score rising indexes. If the second of three is
            // cancelled, its raise is taken back and the third gets index 1 again, not 2. Without
            // given balls comboIndex stays as the combination brought it.
            combination.comboIndex = passCombinationCount - 1;
        }
        const BubblePosition creation = creationCell(grid, combination, balls);
        ++combinationGroupCounter;
        std::vector<AnimationEvent*> events;
        bool cancelled = false;
        for (const BubblePosition& p : combination.balls) {
            // Earlier combinations win a contested cell. A forced one merely leaves that cell out,
            // while any other is dropped whole.
            if (!claimAt(claims, p).isFree()) {
                if (combination.forced) continue;
                cancelled = true;
                break;
            }
            BaseBall* ball = cellAt(grid, p)->getBall();
            const bool notButterfly = ball == nullptr || ball->getSpecialKind() != BallKind::kButterfly;
            // Given balls turn as well as the creation cell, but a butterfly is not turned by this
            // flag. makeCellEvent ignores the flag when there is no kind to create.
            const bool make = (p == creation || holdsGivenBall(balls, ball)) && notButterfly;
            AnimationEvent* event = eventForCell(grid, combination, p, make, ballScore(grid, combination, p));
            if (!combination.ungrouped) event->comboId = combinationGroupCounter;
            if (combination.sourceBall != nullptr && ball != combination.sourceBall) {
                event->setSourceBall(combination.sourceBall);
                // The other cells wait 24 longer than the source ball, so its own event goes
                // first.
                event->delay += 24;
            }
            events.push_back(event);
        }
        if (!cancelled && combination.hasEmptyCells()) {
            for (const BubblePosition& p : combination.getEmptyCells()) {
                // A claimed empty cell is skipped and does not cancel the combination.
                if (!claimAt(claims, p).isFree()) continue;
                AnimationEvent* event = AnimationEvent::make(AnimationEvent::kDestroy, p.column, p.row);
                event->comboChain = comboChain;
                event->score = static_cast<std::int64_t>(combination.comboIndex + comboChain) * 20;
                events.push_back(event);
            }
        }
        if (cancelled) {
            // Claims are written only once a combination has survived, so a cancelled one leaves
            // the grid untouched and has just its events to give back.
            for (AnimationEvent* event : events) event->release();
            if (raised) --passCombinationCount;
            continue;
        }
        for (AnimationEvent* event : events) {
            const BubblePosition p(event->column, event->row);
            claimAt(claims, p).event = event;
            const BaseBall* ball = cellAt(grid, p)->getBall();
            // Specials listed in pairCells are cleared by the combination without being fired one
            // by one.
            if (ball != nullptr && ball->isActivatableSpecial() && !contains(combination.pairCells, p)) {
                specialsToFire.push_back(p);
                event->delay += 1;
            }
        }
    }
}

AnimationEvent* makeCellEvent(const CellGrid& grid, const BubbleCombinations& combination,
                              BubblePosition cell, bool make, std::int32_t newKind, std::int64_t score,
                              std::int32_t potColour, bool resolverFlag)
{
    AnimationEvent* event = AnimationEvent::make(AnimationEvent::kDestroy, cell.column, cell.row);
    event->comboChain = comboChain;
    const BaseBall* ball = resolution_events::cellAt(grid, cell)->getBall();
    const std::int32_t kind = ball != nullptr ? ball->getSpecialKind() : 0;
    const bool atCenter = cell == combination.superCenter;
    const bool kept = resolution_events::contains(combination.keptCells, cell);
    auto transformTo = [event](std::int32_t to) {
        event->type = AnimationEvent::kTransform;
        event->newKind = to;
    };
    // Modes 1, 2, 3 and 5 return early and ignore resolverFlag; of these only mode 5 uses the
    // score passed in. Mode 4 returns early for its centre alone, and its other cells take the
    // common path below.
    switch (combination.superMode) {
    case 1:
        if (kept) {
            event->score = static_cast<std::int64_t>(comboChain) * 60;
        } else {
            // Kind 1 becomes 6 and kind 2 becomes 7; any other ball, or an empty cell, gets either
            // with even odds.
            transformTo(kind == 1 ? 6 : kind == 2 ? 7 : Tools::random() < 0.5f ? 6 : 7);
        }
        return event;
    case 2:
        if (atCenter) {
            transformTo(BallKind::kFiredColourCube);
        } else {
            event->score = static_cast<std::int64_t>(comboChain) * 60;
        }
        return event;
    case 3:
        event->name = "falldown";
        return event;
    case 5:
        transformTo(newKind);
        event->newColour = potColour;
        event->score = score;
        return event;
    case 4:
        if (atCenter) {
            event->name = "wheel";
            return event;
        }
        break;
    default:
        break;
    }
    if (newKind != -1 && make) {
        transformTo(newKind);
        event->hitsCell = kind != BallKind::kQuestion;
    }
    event->score = score;
    event->resolverFlag = resolverFlag;
    return event;
}

std::vector<AnimationEvent*> collectResolutionEvents(const CellGrid& grid, ClaimGrid& claims,
                                                     const std::vector<BubblePosition>& specialsToFire,
                                                     const std::vector<BaseBall*>* balls)
{
    using namespace resolution_events;
    std::vector<AnimationEvent*> events;
    const auto& activate = specialActivationHooks().activateSpecialBall;
    // Without a hook the caught specials keep their claims and are gathered below like ordinary
    // balls.
    if (activate) {
        for (const BubblePosition& p : specialsToFire) {
            CellClaim& claim = claimAt(claims, p);
            AnimationEvent* claiming = claim.event;
            // A cell whose claim holds no event any more, such as one listed twice, is not fired
            // again.
            if (claiming == nullptr) continue;
            const BaseBall* ball = cellAt(grid, p)->getBall();
            if (ball != nullptr && ball->getSpecialKind() == BallKind::kBomb) {
                // A bomb stays on the board as a fired bomb instead of being destroyed by this
                // event.
                claiming->type = AnimationEvent::kTransform;
                claiming->newKind = BallKind::kFiredBomb;
            }
            events.push_back(claiming);
            claim.event = nullptr;
            // Marked before the hook runs: the cell then no longer counts as free for the blasts,
            // and the sweep below can't add its event a second time.
            claim.activated = true;
            activate(claims, p, claiming->delay, balls != nullptr, passCombinationCount - 1, events);
        }
    }
    for (auto& rowClaims : claims) {
        for (CellClaim& claim : rowClaims) {
            if (claim.event != nullptr && !claim.activated) events.push_back(claim.event);
        }
    }
    // Counted last, so that destroy events added by fired specials count towards the goals too.
    countSideGoalColour(grid, events, sideGoalColour(), false);
    countSideGoalColour(grid, events, sideGoalSecondColour(), true);
    return events;
}

void enqueueResolvedEvents(const std::vector<AnimationEvent*>& events, std::int32_t chain)
{
    if (events.empty()) return;
    // Only the chain value is overwritten; the scores already worked out with comboChain stay.
    for (AnimationEvent* event : events) event->comboChain = chain;
    enqueueAnimationBatch(events);
    if (chain > 1) BoardScreens::get().showComboWord(chain, true);
}

}  // namespace game
