#include "pieces/ShootingFish.h"

#include "board/BoardGeometry.h"
#include "board/BubbleCell.h"
#include "pieces/BallKinds.h"
#include "pieces/BaseBall.h"
#include "pieces/BoosterFishVolley.h"

#include "scene/Director.h"

#include <new>

namespace game {

ShootingFish* ShootingFish::create()
{
    auto* fish = new (std::nothrow) ShootingFish();
    if (fish != nullptr) fish->autorelease();
    return fish;
}

std::string ShootingFish::pictureFor(const BubbleCell* cell) const
{
    const BaseBall* ball = cell->getBall();
    if (ball == nullptr) return "";
    // A ball of no playable colour (a death crystal or a colour pot has none) gets the fish that
    // the other special balls get.
    const std::int32_t colour = ball->getColour();
    return "fish_" + std::to_string(BallColour::isPlain(colour) ? colour : BallColour::kGrey) + ".png";
}

engine::Vec2 ShootingFish::startFor(const engine::Vec2& target, const engine::Size& spriteSize) const
{
    const float leftmost = static_cast<float>(BoosterFishVolley::getLeftmostColumn());
    const float x = engine::Director::getInstance()->getVisibleSize().width + spriteSize.width -
                    (leftmost + 0.5f) * BoardGeometry::kCellSize + target.x;
    return {x, target.y};
}

}  // namespace game
