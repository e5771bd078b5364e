/*
 * Turns tween values into a bone's transform and hands the result to its display. On each update,
 * composeTransform() mixes the tween data, the rest data, the node's own values and the parent
 * bone into _worldInfo, then builds _worldTransform from it. Children read both from their parent,
 * so a parent has to be updated before its child bones, which update() ensures by recursing last.
 * init() must have succeeded before other calls, because they use the display manager, tween and
 * data records without null checks.
 */
#include "armature/Bone.h"

#include <new>

#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureDataModel.h"
#include "armature/DecorativeDisplay.h"
#include "armature/DisplayFactory.h"
#include "armature/DisplayManager.h"
#include "armature/TransformHelper.h"
#include "armature/Tween.h"
#include "math/AffineTransform.h"

namespace engine::studio {

namespace {
namespace armature_bone {

/// Deletes `object` (a reference-counted record) and stores `fresh` in its place.
template <typename T>
void replaceOwned(T*& object, T* fresh)
{
    // No retain is needed for `fresh`: its creation reference becomes the bone's own. A null
    // `fresh` is stored too, which lets init() detect a failed allocation afterwards.
    if (object) object->release();
    object = fresh;
}

}  // namespace armature_bone
}  // namespace

Bone* Bone::create(const std::string& name)
{
    return createAutoreleased<Bone>(name);
}

Bone::~Bone()
{
    // Child bones left with this one (removed without recursion) may live on in the armature.
    for (Bone* child : _childBones) {
        // A child that already points to another parent keeps that parent.
        if (child->_parentBone == this) child->_parentBone = nullptr;
    }
    _childBones.clear();
    if (_tweenData) _tweenData->release();
    if (_tween) _tween->release();
    if (_displayManager) _displayManager->release();
    if (_worldInfo) _worldInfo->release();
    if (_boneData) _boneData->release();
    if (_childArmature) _childArmature->release();
}

bool Bone::init(const std::string& name)
{
    setName(name);
    armature_bone::replaceOwned(_tweenData, new (std::nothrow) FrameData());
    Tween* tween = new (std::nothrow) Tween();
    armature_bone::replaceOwned(_tween, tween);
    // The tween is set up after _tweenData exists, but on a first init the display manager, world
    // info and bone data are still null at this point.
    if (!_tweenData || !_tween || !_tween->init(this)) return false;
    armature_bone::replaceOwned(_displayManager, new (std::nothrow) DisplayManager());
    armature_bone::replaceOwned(_worldInfo, new (std::nothrow) BaseData());
    armature_bone::replaceOwned(_boneData, new (std::nothrow) BoneData());
    // A false result can leave some members null; the destructor checks each one, so a half-built
    // bone can still be destroyed.
    return _displayManager && _displayManager->init(this) && _worldInfo && _boneData;
}

void Bone::setBoneData(BoneData* boneData)
{
    if (!boneData) return;
    // Passing the record already held skips the retain but still takes the name and z-order again
    // and rebuilds the display list, so edits to the record can be applied this way.
    if (boneData != _boneData) assignRetained(_boneData, boneData);
    setName(_boneData->name);
    _localZOrder = _boneData->zOrder;
    _displayManager->initDisplayList(_boneData);
}

void Bone::setArmature(Armature* armature)
{
    _armature = armature;
    if (armature) {
        _tween->setAnimation(armature->getAnimation());
        // The version is copied here because updateZOrder() and composeTransform() choose by it
        // how frame values combine with the rest values; 0 is used when the armature has no data.
        _dataVersion = armature->getArmatureData() ? armature->getArmatureData()->dataVersion : 0;
        _armatureParentBone = armature->getParentBone();
    } else {
        _armatureParentBone = nullptr;
    }
}

void Bone::setChildArmature(Armature* armature)
{
    if (armature == _childArmature) return;
    // The back pointer is cleared first, since dropping our reference below may destroy the
    // armature.
    if (!armature && _childArmature) _childArmature->setParentBone(nullptr);
    assignRetained(_childArmature, armature);
}

bool Bone::isAncestorOf(const Bone* bone) const
{
    // The walk starts at `bone` itself, so a bone counts as its own ancestor, and null gives
    // false. It ends only because the parent links form no cycle, which addChildBone() guards.
    for (const Bone* b = bone; b; b = b->_parentBone) {
        if (b == this) return true;
    }
    return false;
}

void Bone::addChildBone(Bone* child)
{
    // A repeated child is ignored, so it is held once. If A holds B, B->addChildBone(A) climbs
    // from B to A in the check below and changes nothing. A former parent's list is not touched
    // here; call detachChildBone() on that parent first.
    if (!child || child == this || _childBones.contains(child)) return;
    // A bone that holds this one below it cannot become its child: the tree stays a tree.
    if (child->isAncestorOf(this)) return;
    if (_childBones.empty()) _childBones.reserve(4);
    _childBones.pushBack(child);
    child->setParentBone(this);
}

void Bone::removeChildBone(Bone* bone, bool recursion)
{
    if (!bone || !_childBones.contains(bone)) return;
    if (recursion) {
        // The loop runs over a copy because each nested call erases from bone->_childBones.
        const Vector<Bone*> grandChildren = bone->_childBones;
        for (Bone* child : grandChildren) bone->removeChildBone(child, recursion);
    }
    bone->setParentBone(nullptr);
    bone->getDisplayManager()->setCurrentDecorativeDisplay(nullptr);
    // Erasing comes last, as the list may hold the final reference to `bone`.
    _childBones.eraseObject(bone);
}

void Bone::detachChildBone(Bone* bone)
{
    if (!bone || !_childBones.contains(bone)) return;
    bone->setParentBone(nullptr);
    _childBones.eraseObject(bone);
}

void Bone::removeFromParent(bool recursion)
{
    if (_parentBone) _parentBone->removeChildBone(this, recursion);
}

void Bone::changeDisplayWithIndex(int index, bool force)
{
    _displayManager->changeDisplayWithIndex(index, force);
}

Node* Bone::getDisplayRenderNode() const
{
    return _displayManager->getDisplayRenderNode();
}

int Bone::getDisplayRenderNodeType() const
{
    return _displayManager->getDisplayRenderNodeType();
}

ColliderDetector* Bone::getColliderDetector() const
{
    DecorativeDisplay* display = _displayManager->getCurrentDecorativeDisplay();
    return display ? display->getColliderDetector() : nullptr;
}

Mat4 Bone::getNodeToWorldTransform() const
{
    // The bone's matrix leads to armature space and the armature's leads on to the world; without
    // an armature the result stays in armature space.
    return _armature ? TransformConcat(_armature->getNodeToWorldTransform(), _worldTransform) : _worldTransform;
}

void Bone::setLocalZOrder(int zOrder)
{
    if (zOrder != _localZOrder) Node::setLocalZOrder(zOrder);
}

void Bone::updateZOrder()
{
    // With a rest z-order of 5 and a tween value of 2, combined data gives 7, while older data
    // gives 2.
    if (_dataVersion >= kArmatureVersionCombined) setLocalZOrder(_tweenData->zOrder + _boneData->zOrder);
    else setLocalZOrder(_tweenData->zOrder);
}

void Bone::setBlendFunc(const BlendFunc& blendFunc)
{
    if (_blendFunc.src == blendFunc.src && _blendFunc.dst == blendFunc.dst) return;
    _blendFunc = blendFunc;
    _blendDirty = true;
}

void Bone::updateColor()
{
    Node* display = _displayManager->getDisplayRenderNode();
    if (!display) return;
    const Color3B& shown = getDisplayedColor();
    auto channel = [](int displayed, int tween) {
        // The wide type keeps a large tween value from overflowing the product. 200 shown with a
        // tween of 128 gives 25600 / 255 = 100; 255 with a tween of 300 gives 300, cut to 255; a
        // negative tween gives 0.
        const long long value = static_cast<long long>(displayed) * tween / 255;
        return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
    };
    display->setColor(Color3B(channel(shown.r, _tweenData->r), channel(shown.g, _tweenData->g),
                              channel(shown.b, _tweenData->b)));
    display->setOpacity(channel(getDisplayedOpacity(), _tweenData->a));
}

void Bone::applyParentTransform(const Bone* parent)
{
    const Mat4& m = parent->_worldTransform;
    const BaseData& p = *parent->_worldInfo;
    // Both coordinates are saved first, because the y line still needs the x from before the
    // change. For a parent at (100, 50) turned by 90 degrees (m[0] = 0, m[1] = 1, m[4] = -1, m[5]
    // = 0), a child at (10, 0) lands at (100, 60).
    const float x = _worldInfo->x;
    const float y = _worldInfo->y;
    _worldInfo->x = x * m.m[0] + y * m.m[4] + p.x;
    _worldInfo->y = x * m.m[1] + y * m.m[5] + p.y;
    _worldInfo->scaleX *= p.scaleX;
    _worldInfo->scaleY *= p.scaleY;
    _worldInfo->skewX += p.skewX;
    _worldInfo->skewY += p.skewY;
}

void Bone::composeTransform()
{
    // 1. The tween's values.
    _worldInfo->copy(_tweenData);
    // 2. Combined data: frames are relative to the rest values.
    if (_dataVersion >= kArmatureVersionCombined) {
        TransformHelper::nodeConcat(*_worldInfo, *_boneData);
        // Rest and frame scales are summed, so two neutral scales of 1 make 2; taking 1 off
        // restores 1.
        _worldInfo->scaleX -= 1;
        _worldInfo->scaleY -= 1;
    }
    // 3. The bone node's own values.
    _worldInfo->x += getPositionX();
    _worldInfo->y += getPositionY();
    _worldInfo->scaleX *= getScaleX();
    _worldInfo->scaleY *= getScaleY();
    // The node's rotation is in degrees and the skews are in radians. A rotation enters the two
    // skews with opposite signs: 90 degrees adds about 1.571 to skewX and takes it from skewY.
    _worldInfo->skewX += getSkewX() + getRotationSkewX() * kArmatureDegreesToRadians;
    _worldInfo->skewY += getSkewY() - getRotationSkewY() * kArmatureDegreesToRadians;
    // 4. The parent bone, or the enclosing armature's bone.
    if (_parentBone) applyParentTransform(_parentBone);
    else if (_armatureParentBone) applyParentTransform(_armatureParentBone);
    // 5-6. The matrix, folded into the enclosing armature for a nested one.
    TransformHelper::nodeToMatrix(*_worldInfo, _worldTransform);
    if (_armatureParentBone && _armature) {
        _worldTransform = TransformConcat(_armature->getNodeToParentTransform(), _worldTransform);
    }
}

void Bone::update(float dt)
{
    // The parent's flag is still set here, since it calls its children before clearing its own.
    if (_parentBone) _boneTransformDirty = _boneTransformDirty || _parentBone->isTransformDirty();
    if (_armatureParentBone && !_boneTransformDirty) _boneTransformDirty = _armatureParentBone->isTransformDirty();
    bool refresh = false;
    if (_boneTransformDirty) {
        composeTransform();
        refresh = true;
    } else {
        // An unchanged bone must still refresh its display when the whole armature has moved.
        refresh = _armature && _armature->getArmatureTransformDirty();
    }
    DisplayFactory::updateDisplay(this, dt, refresh);
    // Iterating a copy keeps the loop valid if the child list changes during an update.
    for (Bone* child : Vector<Bone*>(_childBones)) child->update(dt);
    _boneTransformDirty = false;
}

}  // namespace engine::studio
