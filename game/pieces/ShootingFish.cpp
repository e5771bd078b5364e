#include "pieces/ShootingFish.h"

#include "board/BoardGeometry.h"
#include "board/BubbleCell.h"
#include "pieces/BaseBall.h"
#include "pieces/BoosterFishVolley.h"

#include "scene/Director.h"

#include <algorithm>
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
    return "fish_" + std::to_string(std::min(ball->getColour(), 6)) + ".png";
}

engine::Vec2 ShootingFish::startFor(const engine::Vec2& target, const engine::Size& spriteSize) const
{
    const float leftmost = static_cast<float>(BoosterFishVolley::getLeftmostColumn());
    const float x = engine::Director::getInstance()->getVisibleSize().width + spriteSize.width -
                    (leftmost + 0.5f) * BoardGeometry::kCellSize + target.x;
    return {x, target.y};
}

}  // namespace game
