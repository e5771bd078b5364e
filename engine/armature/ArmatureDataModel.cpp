/*
 * Implements copying, subtraction and lookup for the armature records. A derived copy first runs
 * its parent's copy, then takes its own fields only if a dynamic_cast shows that the source has
 * them. Subtraction turns two poses into a delta of transform and colour whose values may be
 * negative. The add methods file an object under the name it carries at that moment, so the name
 * must be set beforehand.
 */
#include "armature/ArmatureDataModel.h"

namespace engine::studio {

namespace {
namespace armature_data_model {

constexpr double kPi = 3.141592653589793;
constexpr float kTwoPiFloat = 6.2831855f;

/// Brings a skew difference into one turn.
float limitSkew(float skew)
{
    // At most one turn is added or taken off: 4 becomes about -2.283. That is enough for
    // differences of up to one and a half turns either way.
    if (skew > kPi) skew -= kTwoPiFloat;
    if (skew < -kPi) skew += kTwoPiFloat;
    return skew;
}

}  // namespace armature_data_model
}  // namespace

void BaseData::copy(const BaseData* other)
{
    if (!other || other == this) return;
    x = other->x;
    y = other->y;
    zOrder = other->zOrder;
    skewX = other->skewX;
    skewY = other->skewY;
    scaleX = other->scaleX;
    scaleY = other->scaleY;
    tweenRotate = other->tweenRotate;
    useColor = other->useColor;
    a = other->a;
    r = other->r;
    g = other->g;
    b = other->b;
}

void BaseData::subtract(const BaseData* from, const BaseData* to, bool limit)
{
    if (!from || !to) return;
    x = to->x - from->x;
    y = to->y - from->y;
    scaleX = to->scaleX - from->scaleX;
    scaleY = to->scaleY - from->scaleY;
    skewX = to->skewX - from->skewX;
    skewY = to->skewY - from->skewY;
    // The record's own flag counts too, so once a delta has used colour it goes on computing
    // colour when it is reused.
    if (useColor || from->useColor || to->useColor) {
        a = to->a - from->a;
        r = to->r - from->r;
        g = to->g - from->g;
        b = to->b - from->b;
        useColor = true;
    } else {
        // Zero means no change of colour here, since the channels hold differences and not a
        // colour.
        a = r = g = b = 0;
        useColor = false;
    }
    if (limit) {
        skewX = armature_data_model::limitSkew(skewX);
        skewY = armature_data_model::limitSkew(skewY);
    }
    // Must follow the limiting, which would otherwise take a turn off again. The skews move in
    // opposite directions: with tweenRotate 1, skews of 0.5 and 0.5 become about 6.783 and -5.783.
    if (to->tweenRotate != 0) {
        const double turns = 2 * armature_data_model::kPi * to->tweenRotate;
        skewX = static_cast<float>(skewX + turns);
        skewY = static_cast<float>(skewY - turns);
    }
}

void BaseData::setColor(const Color4B& color)
{
    r = color.r;
    g = color.g;
    b = color.b;
    a = color.a;
}

Color4B BaseData::getColor() const
{
    // Masking wraps instead of clamping: 256 gives 0 and -1 gives 255.
    return Color4B(static_cast<std::uint8_t>(r & 0xff), static_cast<std::uint8_t>(g & 0xff),
                   static_cast<std::uint8_t>(b & 0xff), static_cast<std::uint8_t>(a & 0xff));
}

void DisplayData::copy(const DisplayData* other)
{
    if (!other) return;
    displayName = other->displayName;
    displayType = other->displayType;
}

void SpriteDisplayData::copy(const DisplayData* other)
{
    DisplayData::copy(other);
    // From another kind of display the name and type are still taken, while the skin placement
    // stays as it was.
    if (auto* sprite = dynamic_cast<const SpriteDisplayData*>(other)) skinData.copy(&sprite->skinData);
}

DisplayData* BoneData::getDisplayData(int index) const
{
    // Negative indexes are answered first, because the cast would turn -1 into the largest size_t.
    return index < 0 ? nullptr : displayDataList.at(static_cast<std::size_t>(index));
}

void ArmatureData::addBoneData(BoneData* boneData)
{
    if (boneData) boneDataDic.insert(boneData->name, boneData);
}

void FrameData::copy(const BaseData* other)
{
    BaseData::copy(other);
    auto* frame = dynamic_cast<const FrameData*>(other);
    // A plain BaseData source ends here with just transform and colour copied. Leaving out the
    // event and sound names lets appendClosingFrame repeat the last pose without repeating its
    // events.
    if (!frame || frame == this) return;
    duration = frame->duration;
    displayIndex = frame->displayIndex;
    tweenEasing = frame->tweenEasing;
    easingParams = frame->easingParams;
    blendFunc = frame->blendFunc;
    isTween = frame->isTween;
}

FrameData* MovementBoneData::getFrameData(int index) const
{
    return index < 0 ? nullptr : frameList.at(static_cast<std::size_t>(index));
}

void MovementData::addMovementBoneData(MovementBoneData* movementBoneData)
{
    if (movementBoneData) movementBoneDataDic.insert(movementBoneData->name, movementBoneData);
}

void AnimationData::addMovement(MovementData* movementData)
{
    if (!movementData) return;
    movementDataDic.insert(movementData->name, movementData);
    // Names keep the order of entry, which gives each movement its index. A name entered twice is
    // listed twice.
    movementNames.push_back(movementData->name);
}

}  // namespace engine::studio
