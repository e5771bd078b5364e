/*
 * Places a bone's sprite by combining two transforms: the skin's fixed placement, captured in
 * setSkinData, and the bone's current transform, applied in updateArmatureTransform. The product
 * is written straight into the node's cached transform, which updateTransform, draw and
 * getNodeToWorldTransform build on. setBone should therefore come before setSkinData, and
 * updateArmatureTransform must run again whenever the bone moves.
 */
#include "armature/Skin.h"

#include <utility>

#include "2d/SpriteFrameCache.h"
#include "armature/Armature.h"
#include "armature/Bone.h"
#include "math/AffineTransform.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "scene/Director.h"

namespace engine::studio {

Skin* Skin::create()
{
    return createAutoreleased<Skin>();
}

Skin* Skin::createWithSpriteFrameName(const std::string& name)
{
    return createWithInitializer<Skin>([&](Skin* skin) { return skin->initWithSpriteFrameName(name); });
}

Skin* Skin::create(const std::string& fileName)
{
    return createWithInitializer<Skin>([&](Skin* skin) { return skin->initWithFile(fileName); });
}

bool Skin::initWithSpriteFrameName(const std::string& name)
{
    _displayName = name;
    // A missing frame fails here, before the base class is asked to use it; the display name is
    // kept even then.
    if (!SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) return false;
    return Sprite::initWithSpriteFrameName(name);
}

bool Skin::initWithFile(const std::string& fileName)
{
    _displayName = fileName;
    return Sprite::initWithFile(fileName);
}

void Skin::setSkinData(const BaseData& data)
{
    _skinData = data;
    setScaleX(data.scaleX);
    setScaleY(data.scaleY);
    setRotationSkewX(data.skewX * kArmatureRadiansToDegrees);
    // The data holds radians and an opposite sign for this axis: a skewY of pi/2 becomes -90
    // degrees.
    setRotationSkewY(data.skewY * -kArmatureRadiansToDegrees);
    setPosition(data.x, data.y);
    // Captured before updateArmatureTransform overwrites the node transform with the bone's
    // product; later updates start again from this copy, so bone movement does not accumulate.
    _skinTransform = getNodeToParentTransform();
    updateArmatureTransform();
}

void Skin::updateArmatureTransform()
{
    const Mat4 boneTransform = _bone ? _bone->getNodeToArmatureTransform() : Mat4::IDENTITY;
    _transform = TransformConcat(boneTransform, _skinTransform);
    // Marked as up to date so that the base class does not rebuild it from position, scale and
    // skew, which would lose the bone's part. The inverse is now stale.
    _transformDirty = false;
    _inverseDirty = true;
}

void Skin::updateTransform()
{
    if (!_visible) {
        for (V3F_C4B_T2F* corner : {&_quad.bl, &_quad.br, &_quad.tl, &_quad.tr}) corner->vertices = Vec3(0, 0, 0);
    } else {
        const Mat4& m = getNodeToParentTransform();
        float x1 = _offsetPosition.x;
        float y1 = _offsetPosition.y;
        float x2 = x1 + _rect.size.width;
        float y2 = y1 + _rect.size.height;
        if (_flippedX) std::swap(x1, x2);
        if (_flippedY) std::swap(y1, y2);
        // Applies the 2D part of the matrix. With no rotation, a scale of 1, a translation of
        // (100, 50), no offset and a 20 by 10 rectangle, the corners run from (100, 50) to (120,
        // 60).
        auto place = [&m, this](float x, float y) {
            return Vec3(x * m.m[0] + y * m.m[4] + m.m[12], x * m.m[1] + y * m.m[5] + m.m[13], _positionZ);
        };
        _quad.bl.vertices = place(x1, y1);
        _quad.br.vertices = place(x2, y1);
        _quad.tl.vertices = place(x1, y2);
        _quad.tr.vertices = place(x2, y2);
    }
    // The index is the current quad count, so the quad goes after those already in the atlas, even
    // when it is collapsed to zero.
    if (_textureAtlas) _textureAtlas->updateQuad(_quad, _textureAtlas->getTotalQuads());
}

void Skin::draw(Renderer* renderer, const Mat4& /*transform*/, std::uint32_t flags)
{
    if (!renderer || !_texture) return;
    const Mat4& modelView = Director::getInstance()->getMatrix(MatrixStackType::MODELVIEW);
    _quadCommand.init(_globalZOrder, _texture->getName(), getGLProgramState(), _blendFunc, &_quad, 1, modelView, flags);
    // The queue receives the address of a member, so the skin must outlive the renderer's use of
    // it.
    renderer->addCommand(&_quadCommand);
}

Mat4 Skin::getNodeToWorldTransform() const
{
    Armature* armature = _bone ? _bone->getArmature() : _armature;
    if (!armature) return getNodeToParentTransform();
    return TransformConcat(armature->getNodeToWorldTransform(), getNodeToParentTransform());
}

void Skin::setBone(Bone* bone)
{
    _bone = bone;
    // A null bone, or one without an armature, leaves the previous armature in place as the
    // fallback for getNodeToWorldTransform.
    if (bone && bone->getArmature()) _armature = bone->getArmature();
}

}  // namespace engine::studio
