/*
 * Builds a beam sprite between two board cells that goes away by itself. create turns the cell
 * corners into centres, lets initBeam place and scale the sprite and start its one-shot sequence,
 * then hangs the node on the field's overlay; the sequence ends in removeSelf. The kind is only
 * stored and does not change the drawing.
 */
#include "board/LightingEffect.h"

#include "board/BubbleField.h"
#include "shell/ArtLookup.h"

#include "2d/Animate.h"
#include "2d/Animation.h"
#include "2d/AnimationFrame.h"
#include "2d/Sprite.h"
#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/Sequence.h"

#include <cmath>
#include <new>

namespace game {

namespace {
namespace lighting_effect {

constexpr const char* kAnimation = "FXbombH";
constexpr float kHalfCell = 33.0f;

}  // namespace lighting_effect
}  // namespace

LightingEffect* LightingEffect::create(std::int32_t kind, float x1, float y1, float x2, float y2)
{
    using namespace lighting_effect;
    auto* effect = new (std::nothrow) LightingEffect();
    const engine::Vec2 from(x1 + kHalfCell, y1 + kHalfCell);
    const engine::Vec2 to(x2 + kHalfCell, y2 + kHalfCell);
    if (effect == nullptr || !effect->init() || !effect->initBeam(kind, from, to)) {
        delete effect;
        return nullptr;
    }
    effect->autorelease();
    effect->setPosition(from);
    if (BubbleField* field = BubbleField::getInstance()) field->getOverlayNode()->addChild(effect);
    return effect;
}

bool LightingEffect::initBeam(std::int32_t beamKind, const engine::Vec2& from, const engine::Vec2& to)
{
    // 1. Where it runs.
    kind = beamKind;
    start = from;
    end = to;
    const float distance = from.distance(to);
    const float angle = std::atan2(to.y - from.y, to.x - from.x);
    // 2. The beam, turned towards the end (the engine turns clockwise).
    beam = engine::Sprite::create();
    if (beam == nullptr) return false;
    // The anchor is the middle of the left edge, so turning and stretching leave that end on the
    // start cell's centre.
    beam->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    // The factor turns radians into degrees: an end straight above the start gives 90 degrees, set
    // as -90.
    beam->setRotation(-angle * 57.29578f);
    // 3. Its first frame, stretched from centre to centre.
    engine::Animation* animation = ArtLookup::animation(lighting_effect::kAnimation);
    if (animation != nullptr && !animation->getFrames().empty()) {
        beam->setSpriteFrame(animation->getFrames().at(0)->getSpriteFrame());
    }
    // Measured after the frame is set, since the frame gives the width: centres 132 apart and a
    // frame 264 wide scale to 0.5. A width of 0 gives scale 0 instead of a division by zero.
    const float width = beam->getContentSize().width;
    beam->setScaleX(width > 0.0f ? distance / width : 0.0f);
    // 4.-5. Played once, then gone.
    addChild(beam);
    engine::FiniteTimeAction* once = animation != nullptr
                                         ? static_cast<engine::FiniteTimeAction*>(engine::Animate::create(animation))
                                         : engine::DelayTime::create(0.0f);
    beam->runAction(engine::Sequence::createWithTwoActions(once, engine::CallFunc::create([this] { removeSelf(); })));
    return true;
}

void LightingEffect::removeSelf()
{
    // Leaving the parent may drop the last reference; the extra one keeps the object alive until
    // release, after which no member may be touched.
    retain();
    removeFromParent();
    release();
}

}  // namespace game
