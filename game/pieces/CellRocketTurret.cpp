/*
 * Runs the rocket turrets: it lists them, fires the armed ones at the end of a move and restores
 * them from snapshots. hit() only arms; processTurn calls fire(), which turns the cell plain,
 * strikes the line and sends the rocket sprite flying. Balls struck on the way gather in the
 * shared hitBalls list and are resolved together after the last turret has fired. A fired turret
 * stays in the live list until its flight ends and the callback calls remove(). Each turret holds
 * a reference to its cell and its sprite, while the cell's obstacle link points back without
 * owning.
 */
#include "pieces/CellRocketTurret.h"

#include "board/BoardGeometry.h"
#include "board/BoardScreens.h"
#include "board/BubbleCell.h"
#include "board/BubbleField.h"
#include "board/FieldMechanics.h"
#include "pieces/ProjectileHits.h"
#include "shell/ArtLookup.h"

#include "2d/Sprite.h"
#include "action/CallFunc.h"
#include "action/MoveBy.h"
#include "action/ScaleTo.h"
#include "action/Sequence.h"

#include <algorithm>
#include <limits>
#include <new>

namespace game {
namespace {
namespace rocket_turret {

constexpr std::int32_t kTurretKind = 27;
constexpr const char* kRocketFrame = "Rocket";
constexpr const char* kFireSound = "sfx_board_special_bomb";

/// Column and row steps of the firing directions 1 (up) to 8 (up-left), clockwise.
constexpr std::int32_t kSteps[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};

engine::Vector<CellRocketTurret*>& live()
{
    static engine::Vector<CellRocketTurret*> list;
    return list;
}

engine::Vec2 cellCentre(std::int32_t column, std::int32_t row)
{
    const engine::Vec2 corner = BoardGeometry::cellPosition(column, row);
    const float half = BoardGeometry::kCellSize / 2;
    return {corner.x + half, corner.y + half};
}

/// The rocket's picture; a blank sprite (logged once) where the sprite sheet lacks the frame.
engine::Sprite* makeRocketSprite()
{
    if (engine::Sprite* rocket = ArtLookup::frameSprite(kRocketFrame)) return rocket;
    return engine::Sprite::create();
}

/// How far along (dx, dy) a point of the board goes before it reaches the board's edge.
float distanceToEdge(float from, float step, float extent)
{
    // Steps are -1, 0 or 1 per axis, so the result is the distance to the far edge for a positive
    // step and to the edge at 0 for a negative one.
    if (step > 0) return (extent - from) / step;
    if (step < 0) return from / -step;
    // An axis without movement must not limit the flight, so it loses every std::min against the
    // other axis.
    return std::numeric_limits<float>::max();
}

/// The point where a rocket leaving `from` along a firing direction crosses the board's edge.
engine::Vec2 boardExitPoint(const engine::Vec2& from, const BubblePosition& step)
{
    const float dx = static_cast<float>(step.column);
    const float dy = static_cast<float>(-step.row);  // row 0 is the top row
    const float width = static_cast<float>(BoardGeometry::columns()) * BoardGeometry::kCellSize;
    const float height = static_cast<float>(BoardGeometry::rows()) * BoardGeometry::kCellSize;
    // The nearer edge ends the flight. On a board of 400 by 400, a rocket at (100, 300) with step
    // (1, -1) has dx 1 and dy 1, so t = min(300, 100) = 100 and it leaves at (200, 400).
    const float t = std::min(distanceToEdge(from.x, dx, width), distanceToEdge(from.y, dy, height));
    // Reached with the step (0, 0), where neither axis moves.
    if (t == std::numeric_limits<float>::max()) return from;
    return {from.x + t * dx, from.y + t * dy};
}

BubbleCell* cellAt(const CellGrid& grid, std::int32_t column, std::int32_t row)
{
    // Null outside the grid lets restoreAll skip a saved turret whose position has no cell.
    if (row < 0 || static_cast<std::size_t>(row) >= grid.size()) return nullptr;
    const auto& cells = grid[static_cast<std::size_t>(row)];
    if (column < 0 || static_cast<std::size_t>(column) >= cells.size()) return nullptr;
    return cells[static_cast<std::size_t>(column)];
}

}  // namespace rocket_turret
}  // namespace

CellRocketTurret* CellRocketTurret::create(BubbleCell* cell)
{
    auto* turret = new (std::nothrow) CellRocketTurret();
    if (turret == nullptr || !turret->init()) {
        delete turret;
        return nullptr;
    }
    if (cell != nullptr) {
        // bind() comes first because makeImage places the rocket by the column and row that bind()
        // stores.
        turret->bind(cell);
        turret->makeImage();
    }
    turret->autorelease();
    return turret;
}

CellRocketTurret::~CellRocketTurret()
{
    // Stopping the sprite's actions comes first, as the flight callback holds a bare pointer to
    // this turret. The cell's link is cut before setCell gives up the reference that keeps the
    // cell alive.
    dropImage();
    if (cell != nullptr && cell->obstacle == this) cell->obstacle = nullptr;
    setCell(nullptr);
}

void CellRocketTurret::collectFromField(const CellGrid& grid)
{
    clearAll();
    for (const auto& rowCells : grid) {
        for (BubbleCell* cell : rowCells) {
            if (cell->getKindRaw() != rocket_turret::kTurretKind) continue;
            if (CellRocketTurret* turret = create(cell)) rocket_turret::live().pushBack(turret);
        }
    }
}

void CellRocketTurret::addForCell(BubbleCell* cell)
{
    if (cell == nullptr || findForCell(cell) != nullptr) return;
    if (CellRocketTurret* turret = create(cell)) rocket_turret::live().pushBack(turret);
}

bool CellRocketTurret::processTurn()
{
    // Starts from an empty list, so balls struck before this step are not resolved with it.
    StruckBalls& struck = hitBalls();
    struck.clear();
    bool fired = false;
    // Firing can remove a turret from the live list at once, when it has no sprite, so the walk
    // uses a copy.
    const engine::Vector<CellRocketTurret*> turrets = rocket_turret::live();
    for (CellRocketTurret* turret : turrets) {
        // The flag is read at each turret's own place in the walk: if an earlier rocket has
        // already fired this one, fire() cleared it and the turret does not fire twice.
        if (!turret->triggered) continue;
        turret->fire(0);
        fired = true;
    }
    // Either branch leads to one fall: directly when the rockets struck no ball, otherwise handed
    // on as the step to follow the activation.
    if (struck.empty()) {
        if (!fired) return false;
        FieldMechanics::fallAndRefill();
    } else {
        FieldMechanics::resolveAfterActivation(FieldMechanics::fallAndRefill, false, struck.take());
    }
    BoardScreens::get().playSound(rocket_turret::kFireSound);
    return true;
}

CellRocketTurret* CellRocketTurret::findForCell(const BubbleCell* cell)
{
    if (cell == nullptr) return nullptr;
    for (CellRocketTurret* turret : rocket_turret::live()) {
        if (turret->cell == cell) return turret;
    }
    return nullptr;
}

const engine::Vector<CellRocketTurret*>& CellRocketTurret::liveList() { return rocket_turret::live(); }

StruckBalls& CellRocketTurret::hitBalls()
{
    // Never destroyed: balls still listed at exit are not released after the engine is gone.
    static StruckBalls* balls = new StruckBalls();
    return *balls;
}

void CellRocketTurret::clearAll()
{
    // Sprites are dropped by hand because a turret may outlive the list through other references,
    // and its rocket and flight callback would then stay on the board.
    for (CellRocketTurret* turret : rocket_turret::live()) turret->dropImage();
    rocket_turret::live().clear();
    hitBalls().clear();
}

engine::Vector<CellRocketTurret*> CellRocketTurret::cloneAll()
{
    engine::Vector<CellRocketTurret*> copies;
    for (const CellRocketTurret* turret : rocket_turret::live()) {
        // A fired turret whose rocket is still in the air is gone from the board already.
        if (turret->cell == nullptr || turret->cell->getKindRaw() != rocket_turret::kTurretKind) continue;
        if (CellRocketTurret* copy = turret->clone()) copies.pushBack(copy);
    }
    return copies;
}

void CellRocketTurret::restoreAll(const engine::Vector<CellRocketTurret*>& saved, const CellGrid& grid)
{
    const engine::Vector<CellRocketTurret*> keep = saved;  // `saved` may be a list being emptied
    for (CellRocketTurret* turret : rocket_turret::live()) {
        turret->dropImage();
        // Old links are cut before any new one is set, since a turret can be both live and saved.
        if (turret->cell != nullptr && turret->cell->obstacle == turret) turret->cell->obstacle = nullptr;
    }
    rocket_turret::live().clear();
    for (CellRocketTurret* turret : keep) {
        BubbleCell* home = rocket_turret::cellAt(grid, turret->column, turret->row);
        if (home == nullptr) continue;
        // A saved turret may still have a rocket on the field; makeImage would replace the pointer
        // but leave that sprite in the scene.
        turret->dropImage();
        turret->triggered = false;
        turret->bind(home);
        turret->makeImage();
        rocket_turret::live().pushBack(turret);
    }
}

BubblePosition CellRocketTurret::directionStep(std::int32_t direction)
{
    // Guards the table index. Direction 4 reads entry 3, (1, 1): one column right and one row
    // down.
    if (direction < 1 || direction > 8) return {0, 0};
    const auto& step = rocket_turret::kSteps[direction - 1];
    return {step[0], step[1]};
}

void CellRocketTurret::hit()
{
    // The pulse is only for show; a turret without a sprite is armed all the same.
    if (image != nullptr) image->runAction(engine::ScaleTo::create(kArmSeconds, kArmedScale));
    triggered = true;
}

void CellRocketTurret::fire(std::int64_t points)
{
    if (cell == nullptr) return;
    retain();  // the rockets it sets off may reach back to this turret's list
    // The trigger and the kind change before the line is struck, so a rocket coming back here
    // meets a disarmed turret on a plain cell.
    triggered = false;
    cell->setKind(1);
    // 0 asks for the default, so fire(0) from the turn step scores 1000.
    scoreCell(cell, points != 0 ? points : kFirePoints);
    strikeLine();
    launchRocket();
    release();
}

void CellRocketTurret::strikeLine()
{
    BubbleField* field = BubbleField::getInstance();
    const BubblePosition step = directionStep(direction);
    // A (0, 0) step has to be refused, because the loop below would stay on one cell and never
    // end.
    if (field == nullptr || (step.column == 0 && step.row == 0)) return;
    // Starts one step away from the turret's own cell and ends at the first null cell. From column
    // 3, row 2, firing up, it strikes (3, 1) and (3, 0), then asks for row -1.
    for (std::int32_t c = column + step.column, r = row + step.row; BubbleCell* target = field->getCell(c, r);
         c += step.column, r += step.row) {
        hitCellByProjectile(target, hitBalls(), 0);
    }
}

void CellRocketTurret::launchRocket()
{
    // With no sprite there is no flight to wait for, so the turret leaves now.
    if (image == nullptr) {
        remove();
        return;
    }
    // Ends an arming pulse that is still running, so that only the flight acts on the sprite.
    image->stopAllActions();
    const engine::Vec2 exit = rocket_turret::boardExitPoint(image->getPosition(), directionStep(direction));
    // The destructor stops this action, so the callback never outlives the turret.
    image->runAction(engine::Sequence::createWithTwoActions(engine::MoveTo::create(kFlightSeconds, exit),
                                                            engine::CallFunc::create([this] { remove(); })));
}

void CellRocketTurret::remove()
{
    retain();  // leaving the list must not end this call's object
    dropImage();
    if (cell != nullptr) {
        if (cell->obstacle == this) cell->obstacle = nullptr;
        // After firing, the cell is already plain and may have taken another kind during the
        // flight; only a cell that is still a turret is changed.
        if (cell->getKindRaw() == rocket_turret::kTurretKind) cell->setKind(1);
    }
    rocket_turret::live().eraseObject(this);
    // The reference taken above is given back later, through the autorelease pool, so callers such
    // as fire() can still finish with this object.
    autorelease();
}

CellRocketTurret* CellRocketTurret::clone() const
{
    // The copy starts disarmed, without cell or rocket; restoreAll supplies both from the position
    // copied here.
    CellRocketTurret* copy = create(nullptr);
    if (copy == nullptr) return nullptr;
    copy->direction = direction;
    copy->column = column;
    copy->row = row;
    return copy;
}

void CellRocketTurret::setCell(BubbleCell* value)
{
    if (value == cell) return;
    // Takes the new reference before giving up the old one. Neither the obstacle link nor the
    // position changes here; bind() sets those.
    if (value != nullptr) value->retain();
    if (cell != nullptr) cell->release();
    cell = value;
}

void CellRocketTurret::setImage(engine::Sprite* value)
{
    if (value == image) return;
    if (value != nullptr) value->retain();
    if (image != nullptr) image->release();
    image = value;
}

void CellRocketTurret::bind(BubbleCell* home)
{
    // Needs a non-null cell, which both callers check beforehand.
    setCell(home);
    home->obstacle = this;
    column = home->getColumn();
    row = home->getRow();
}

void CellRocketTurret::makeImage()
{
    engine::Sprite* sprite = rocket_turret::makeRocketSprite();
    // The turret still works without a rocket: it can be armed, strikes its line and then leaves
    // at once.
    if (sprite == nullptr) return;
    setImage(sprite);
    sprite->setScale(kRestingScale);
    sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    sprite->setPosition(rocket_turret::cellCentre(column, row));
    if (BubbleField* field = BubbleField::getInstance()) field->addChild(sprite);
}

void CellRocketTurret::dropImage()
{
    // Makes a second call harmless to the scene, as remove(), clearAll() and the destructor may
    // each come here for the same turret.
    if (image == nullptr) return;
    image->stopAllActions();
    image->removeFromParent();
    // Comes last because it may release the sprite's final reference.
    setImage(nullptr);
}

}  // namespace game
