/*
 * Flies a picture to a board cell and reports the arrival. Launching retains the cell, asks the
 * subclass for a picture and a start point, and hands an action to the sprite, or to the layer
 * when there is no sprite; that action ends in arrive, which drops the picture, marks the flight
 * done and runs the callback. The callback must be set before launching, since without a layer the
 * arrival happens inside the launch itself.
 */
#include "pieces/ShootingProjectile.h"

#include "board/BoardGeometry.h"
#include "board/BubbleCell.h"
#include "board/FloatingWordsLayer.h"
#include "shell/ArtLookup.h"

#include "2d/Sprite.h"
#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/JumpBy.h"
#include "action/ScaleTo.h"
#include "action/Sequence.h"
#include "base/HeldReference.h"

namespace game {

namespace {
namespace shooting_projectile {

constexpr float kJumpHeight = 20.0f;
constexpr int kJumps = 3;

}  // namespace shooting_projectile
}  // namespace

ShootingProjectile::~ShootingProjectile()
{
    // The cell is still held after arrival, so getTargetCell stays usable for the projectile's
    // whole life.
    if (target != nullptr) target->release();
}

engine::Vec2 ShootingProjectile::cellCentre(std::int32_t column, std::int32_t row)
{
    const float half = BoardGeometry::kCellSize / 2.0f;
    return BoardGeometry::cellPosition(column, row) + engine::Vec2(half, half);
}

void ShootingProjectile::launchAt(BubbleCell* cell)
{
    using namespace shooting_projectile;
    // 1. Once.
    if (launched || cell == nullptr) return;
    launched = true;
    cell->retain();
    target = cell;
    // The flight keeps the projectile alive until it has arrived, or until it is dropped with
    // the layer it flies on.
    auto held = engine::holdReference(this);
    auto landed = engine::CallFunc::create([held] { held->arrive(); });
    // 2. The picture on the floating words layer.
    FloatingWordsLayer* layer = FloatingWordsLayer::getInstance();
    const std::string picture = pictureFor(cell);
    sprite = layer != nullptr && !picture.empty() ? ArtLookup::frameSprite(picture) : nullptr;
    if (sprite == nullptr) {
        // With no sprite to move, the layer serves only as a clock.
        if (layer != nullptr) {
            layer->runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(kFlightSeconds), landed));
        } else {
            landed->execute();
        }
        return;
    }
    // 3. From its start to the cell's centre.
    const engine::Vec2 end = cellCentre(cell->getColumn(), cell->getRow());
    sprite->setPosition(startFor(end, sprite->getContentSize()));
    layer->addChild(sprite);
    // 4. Hopping there, then gone.
    sprite->runAction(engine::Sequence::create(engine::JumpTo::create(kFlightSeconds, end, kJumpHeight, kJumps),
                                               engine::ScaleTo::create(0.0f, 0.0f), landed, nullptr));
}

void ShootingProjectile::arrive()
{
    if (sprite != nullptr) {
        sprite->removeFromParent();
        sprite = nullptr;
    }
    done = true;
    // Taken out before it runs, so a callback that sets a new one does not have it wiped
    // afterwards; done is already true by then.
    const std::function<void()> report = std::move(arrived);
    arrived = nullptr;
    if (report) report();
}

}  // namespace game
