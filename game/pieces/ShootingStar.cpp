/*
 * Gives the shared flight one fixed picture for every cell and a start straight above the target.
 */
#include "pieces/ShootingStar.h"

#include "scene/Director.h"

#include <new>

namespace game {

ShootingStar* ShootingStar::create()
{
    auto* star = new (std::nothrow) ShootingStar();
    if (star != nullptr) star->autorelease();
    return star;
}

std::string ShootingStar::pictureFor(const BubbleCell*) const { return "candboom.png"; }

engine::Vec2 ShootingStar::startFor(const engine::Vec2& target, const engine::Size& spriteSize) const
{
    // With a visible height of 1140 and a 60-point sprite, y is 1200.
    return {target.x, engine::Director::getInstance()->getVisibleSize().height + spriteSize.height};
}

}  // namespace game
