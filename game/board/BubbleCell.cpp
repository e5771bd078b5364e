/*
 * Holds the rules of one board square: which kinds block, hold or pass a ball, and how hits wear a
 * kind down. Damage comes from three tables, applied one step per hit through `setKind`, which
 * also announces the change and calls the obstacle hooks. A cell that is not silent listens on the
 * balls' shared dispatcher; when its own ball is destroyed, it strips its floor, bursts the ball
 * and passes the hit on to neighbouring cells.
 */
#include "board/BubbleCell.h"

#include "board/AnimationQueue.h"
#include "board/BubbleField.h"
#include "board/FieldMechanics.h"
#include "pieces/BaseBall.h"
#include "pieces/BallFactory.h"
#include "pieces/ObstacleHooks.h"
#include "shell/GGame.h"

#include "event/EventCustom.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerCustom.h"
#include "scene/Director.h"

#include <iterator>
#include <new>

namespace game {

namespace {
namespace bubble_cell {

// Bit 0 of the mask stands for kind `first`. Kinds outside the `bits` wide window answer false,
// which also keeps the shift from going negative.
bool maskHas(std::uint32_t mask, std::int32_t kind, std::int32_t first, std::int32_t bits)
{
    const std::int32_t index = kind - first;
    return index >= 0 && index < bits && ((mask >> index) & 1u) != 0;
}

// Damage tables: kind before, kind after.
constexpr std::int32_t kExplosion[][2] = {{6, 1},  {13, 1}, {21, 1}, {22, 1}, {27, 1}, {9, 3},
                                          {14, 3}, {10, 4}, {15, 4}, {16, 13}, {17, 14},
                                          {18, 15}, {29, 30}};
constexpr std::int32_t kNeighbour[][2] = {{5, 1}, {21, 1}, {7, 3}, {8, 4}, {29, 30}};
constexpr std::int32_t kOwnBall[][2] = {{3, 1}, {5, 1}, {4, 3}, {7, 3}, {8, 4}};

// Kinds 2 and 12 count as plain floor, kind 1.
std::int32_t normalised(std::int32_t kind) { return kind == 2 || kind == 12 ? 1 : kind; }

}  // namespace bubble_cell
}  // namespace

BubbleCell* BubbleCell::create(std::int32_t kind, bool silent)
{
    auto* cell = new (std::nothrow) BubbleCell();
    if (cell == nullptr || !cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->kind = kind;
    if (!silent) {
        cell->ballListener = engine::EventListenerCustom::create(
            kBallStateChangeEvent, [cell](engine::EventCustom* event) { cell->onBallStateChange(event); });
        // The listener captures the bare cell pointer, so the cell keeps its own reference and the
        // destructor unregisters it before the cell is gone.
        cell->ballListener->retain();
        BaseBall::ballDispatcher()->addEventListenerWithFixedPriority(cell->ballListener, 1);
    }
    cell->autorelease();
    return cell;
}

BubbleCell::~BubbleCell()
{
    if (ballListener != nullptr) {
        BaseBall::ballDispatcher()->removeEventListener(ballListener);
        ballListener->release();
    }
    if (ball != nullptr) ball->release();
}

engine::EventDispatcher* BubbleCell::cellDispatcher()
{
    // Made once and never freed, so it outlives the cells.
    static engine::EventDispatcher* dispatcher = [] {
        auto* made = new engine::EventDispatcher();
        made->setEnabled(true);
        return made;
    }();
    return dispatcher;
}

BubbleCell* BubbleCell::clone() const
{
    BubbleCell* copy = create(kind, true);
    if (copy == nullptr) return nullptr;
    copy->setBall(ball);
    copy->setGridPosition(column, row);
    return copy;
}

BaseBall* BubbleCell::getBall() const { return hidesBall() ? nullptr : ball; }

void BubbleCell::setBall(BaseBall* newBall)
{
    if (newBall == ball) return;
    // Retain comes before release, so the new ball cannot die if the old one held its last other
    // reference. The node's parent is left alone, unlike in `removeBall`.
    if (newBall != nullptr) newBall->retain();
    if (ball != nullptr) ball->release();
    ball = newBall;
}

void BubbleCell::removeBall()
{
    if (ball == nullptr) return;
    BaseBall* old = ball;
    // The cell is emptied before the node is detached; its own reference keeps the ball alive
    // until the last line.
    ball = nullptr;
    old->removeFromParent();
    old->release();
}

void BubbleCell::setKind(std::int32_t newKind)
{
    if (kind == 32 || kind == 33) return;
    ObstacleHooks& hooks = obstacleHooks();
    // Freezing stores the kind under the ice and drops the ball. A cell already at 11 is left out,
    // as it would store 11 as its own previous kind and never thaw; from 23, the stored kind and
    // the ball also stay.
    if (newKind == 11 && kind != 11 && kind != 23) {
        previousKind = kind;
        removeBall();
    }
    if (newKind == 1 && kind == 30 && hooks.removeBush) hooks.removeBush(this);
    // Set before the event and the later hooks, so that they read the new kind from the cell.
    kind = newKind;
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        BoardEventNames::kRedrawCell, this);
    if (newKind == 11 && hooks.onCellFrozen) hooks.onCellFrozen(this);
    if ((newKind == 24 || newKind == 26 || newKind == 27 || newKind == 28 || newKind == 30) &&
        hooks.onCellKindSet) {
        hooks.onCellKindSet(this, newKind);
    }
}

void BubbleCell::raiseLayer(bool throughSetKind)
{
    const std::int32_t raised = kind == 3 ? 7 : kind == 4 ? 8 : 5;
    if (throughSetKind) {
        setKind(raised);
    } else {
        // Bypasses `setKind`: no redraw event, no hooks and no portal check.
        kind = raised;
    }
}

void BubbleCell::applyDamage(const std::int32_t (*table)[2], std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (table[i][0] == kind) {
            setKind(table[i][1]);
            // One hit takes one step. Stopping here keeps a single hit from running on through a
            // later row, whatever the table's order.
            return;
        }
    }
}

void BubbleCell::onHitByExplosion()
{
    // A blast is used up by the ice: it only restores the stored kind, and the next one damages
    // that. Without ice, kind 17 goes to 14 and then 3, which blasts no longer change; clearing
    // its ball makes it 1.
    if (kind == 11) {
        setKind(previousKind);
        return;
    }
    applyDamage(bubble_cell::kExplosion, std::size(bubble_cell::kExplosion));
}

void BubbleCell::onHitFromNeighbour()
{
    applyDamage(bubble_cell::kNeighbour, std::size(bubble_cell::kNeighbour));
}

bool BubbleCell::onBallRemoved(AnimationEvent* event)
{
    // Read before the damage overwrites it. The event is sent even if the kind stays the same, and
    // its payload lives on the stack, valid only during the dispatch.
    const std::int32_t before = kind;
    applyDamage(bubble_cell::kOwnBall, std::size(bubble_cell::kOwnBall));
    CellKindChangeData data{event, this, before};
    cellDispatcher()->dispatchCustomEvent(kCellPassabilityChangeEvent, &data);
    return true;
}

void BubbleCell::onBallStateChange(engine::EventCustom* event)
{
    auto* change = static_cast<BallStateChange*>(event->getUserData());
    if (change == nullptr || change->ball == nullptr || change->data == nullptr) return;
    auto* animation = static_cast<AnimationEvent*>(change->data);
    // The dispatcher is shared, so this cell also hears of other cells' balls; position, ball
    // identity and state must all match.
    if (animation->column != column || animation->row != row) return;
    if (ball == nullptr || change->ball != ball || ball->getState() != BallState::kDestroyed) return;
    BaseBall* removed = ball;
    removed->retain();  // the cell may let go of it while it bursts
    GGame* level = GGame::getInstance();
    // Clearing a ball on kind 25 costs one extra move, but never takes the count past the limit
    // nor counts after the level has finished.
    if (kind == 25 && !FieldMechanics::isLevelFinished() && level->moveLimit > 0 &&
        level->movesUsed < level->moveLimit) {
        ++level->movesUsed;
    }
    if (kind == 28 && obstacleHooks().triggerMedallion) obstacleHooks().triggerMedallion(this);
    onBallRemoved(animation);
    removed->explode(animation->delay, false);
    if (BubbleField* field = BubbleField::getInstance()) {
        findNeighbourMatches(field->getCells(), column, row, currentHitList());
        if (removed->getColour() != BallColour::kReflector) {
            // Stays empty unless the ball was cleared by a sweep; a vertical sweep passes only the
            // cells above and below, and wins if both flags are set.
            std::vector<BubblePosition> directions;
            if (animation->sweepVertical) {
                directions = {BubblePosition(0, 1), BubblePosition(0, -1)};
            } else if (animation->sweepHorizontal) {
                directions = {BubblePosition(1, 0), BubblePosition(-1, 0)};
            }
            findNeighbourReflectors(field->getCells(), column, row, currentHitList(), directions);
        }
    }
    removed->release();
}

// True for 6, 9 to 11, 13 to 24, 27 and 29: bit 0 is kind 6, bit 23 is kind 29.
bool BubbleCell::isBlockingKindCode(std::int32_t k)
{
    return bubble_cell::maskHas(0xA7FFB9u, k, 6, 24);
}
// True for 5, 7, 8, 21 and 29.
bool BubbleCell::isAntiMoveKindCode(std::int32_t k)
{
    return bubble_cell::maskHas(0x101000Du, k, 5, 25);
}
// True for 0, 19, 20, 23 and 24.
bool BubbleCell::isHitImmuneKindCode(std::int32_t k)
{
    return bubble_cell::maskHas(0x1980001u, k, 0, 25);
}
// True for 3, 4, 7 to 10, 14, 15, 17 and 18.
bool BubbleCell::isClearGoalKindCode(std::int32_t k)
{
    return bubble_cell::maskHas(0xD8F3u, k, 3, 16);
}

bool BubbleCell::isClearGoalKind() const
{
    return isClearGoalKindCode(kind == 11 ? previousKind : kind);
}

bool BubbleCell::isMovableKind() const
{
    return kind != 0 && !isAntiMoveKind() && !isBlockingKind();
}

bool BubbleCell::isPassable() const
{
    const std::int32_t k = bubble_cell::normalised(kind);
    return k == 1 || k == 3 || k == 4;
}

// Anti-move kinds 5, 7 and 8 pass this test though `isMovableKind` rejects them: a ball may enter
// but not be moved on.
bool BubbleCell::canReceiveBall() const { return ball == nullptr && kind != 0 && !isBlockingKind(); }

bool BubbleCell::hasMovableBall() const { return ball != nullptr && isMovableKind(); }

bool BubbleCell::isConvertTarget() const
{
    if (!isPassable()) return false;
    return ball == nullptr || (!ball->isIngredient() && ball->getSpecialKind() != BallKind::kTimeBomb);
}

// Of the passable kinds, 3 and 4 are clear goals, so only 1, 2 and 12 remain.
bool BubbleCell::isFreezeTarget() const { return isConvertTarget() && !isClearGoalKind(); }

bool BubbleCell::isSpiderTarget() const
{
    return isPassable() && ball != nullptr && !ball->isIngredient() && !isChestBall(ball);
}

}  // namespace game
