/*
 * Builds a skeleton from named data, keeps it moving and paints it. init() looks up the armature
 * and animation data, creates the bones with usable parents ahead of their children, and gives
 * each its first pose. From then on update() steps the animation, tweens included, before the
 * bones, and draw() renders whatever the bones show. addBone() records a bone by name in _boneDic,
 * as a child node, and either in _topBoneList or under a parent bone. The methods that remove or
 * move bones have to keep these records in step.
 */
#include "armature/Armature.h"

#include <algorithm>
#include <new>
#include <vector>

#include "2d/DrawNode.h"
#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureDataManager.h"
#include "armature/ArmatureDataModel.h"
#include "armature/Bone.h"
#include "armature/ColliderDetector.h"
#include "armature/DisplayFactory.h"
#include "armature/DisplayManager.h"
#include "armature/Skin.h"
#include "math/AffineTransform.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"
#include "scene/Director.h"

namespace engine::studio {

namespace {
namespace armature_node {

/// Names of the bones whose parents are being created (guards against parent cycles).
thread_local std::vector<std::string> bonesInProgress;

bool equalBlend(const BlendFunc& a, const BlendFunc& b) { return a.src == b.src && a.dst == b.dst; }

}  // namespace armature_node
}  // namespace

Armature* Armature::create()
{
    return createAutoreleased<Armature>();
}

Armature* Armature::create(const std::string& name)
{
    return createWithInitializer<Armature>([&](Armature* armature) { return armature->init(name); });
}

Armature* Armature::create(const std::string& name, Bone* parentBone)
{
    return createWithInitializer<Armature>([&](Armature* armature) { return armature->init(name, parentBone); });
}

Armature::~Armature()
{
    _boneDic.clear();
    _topBoneList.clear();
    if (_animation) _animation->release();
    if (_armatureData) _armatureData->release();
}

bool Armature::init()
{
    return init("");
}

// The enclosing bone is stored first, so getParentBone() already answers while init(name) creates
// the bones and hands each of them this armature.
bool Armature::init(const std::string& name, Bone* parentBone)
{
    _parentBone = parentBone;
    return init(name);
}

bool Armature::init(const std::string& name)
{
    // 1-4. A clean armature with a new animation.
    removeAllChildren();
    // init() can run again on a living armature, so the reference to the earlier animation is
    // given up before its pointer is replaced.
    if (_animation) _animation->release();
    _animation = new (std::nothrow) ArmatureAnimation();
    if (!_animation || !_animation->init(this)) return false;
    _boneDic.clear();
    _topBoneList.clear();
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    // 5-7. Bones from the data of that name, or empty data.
    setName(name);
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    if (!name.empty()) {
        _animation->setAnimationData(manager->getAnimationData(name));
        setArmatureData(manager->getArmatureData(name));
        if (_armatureData) {
            DisplayFactory::BuildScope scope(name);
            const std::vector<std::string> boneNames = _armatureData->boneDataDic.keys();
            // A name later in the list may already have its bone, made as the parent of an earlier
            // one. createBone() then returns that bone, and showFirstFrame() still gives it its
            // pose.
            for (const std::string& boneName : boneNames) showFirstFrame(createBone(boneName));
        }
        // The bones are updated once with no time passing before updateOffsetPoint() measures the
        // box, because that box is the union of what the bones display.
        update(0);
        updateOffsetPoint();
    } else {
        setName("new_armature");
        auto* armatureData = new (std::nothrow) ArmatureData();
        auto* animationData = new (std::nothrow) AnimationData();
        if (armatureData && animationData) {
            armatureData->name = animationData->name = "new_armature";
            manager->addArmatureData("new_armature", armatureData);
            manager->addAnimationData("new_armature", animationData);
            setArmatureData(armatureData);
            _animation->setAnimationData(animationData);
        }
        // The data manager call and the two setters come before this. Both setters retain what
        // they get, so only the reference from creation is dropped, also when just one of the two
        // allocations succeeded.
        if (armatureData) armatureData->release();
        if (animationData) animationData->release();
    }
    // 8. Drawing state.
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(kShaderPositionTextureColor));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

// Takes the first frame of the first listed movement as the resting pose, so the armature shows
// something before play() is called. A bone without frames in that movement keeps the display
// index -1 that createBone() gave it.
void Armature::showFirstFrame(Bone* bone)
{
    AnimationData* animation = _animation->getAnimationData();
    if (!bone || !animation || animation->movementNames.empty()) return;
    MovementData* movement = animation->getMovement(animation->movementNames.front());
    MovementBoneData* frames = movement ? movement->getMovementBoneData(bone->getName()) : nullptr;
    FrameData* first = frames ? frames->getFrameData(0) : nullptr;
    if (!first) return;
    bone->getTweenData()->copy(first);
    bone->changeDisplayWithIndex(first->displayIndex, false);
}

// Creates the parent chain first, then the bone itself, so that addBone() finds the parent in
// _boneDic. Names still being worked on are kept in bonesInProgress, which breaks cycles: if a
// names b as parent and b names a, creating a goes on to b, b sees a in progress and lands at the
// top level, and a is then hung under b. A bone that exists already is returned unchanged.
Bone* Armature::createBone(const std::string& boneName, int depth)
{
    if (Bone* existing = _boneDic.at(boneName)) return existing;
    BoneData* boneData = _armatureData ? _armatureData->getBoneData(boneName) : nullptr;
    std::string parentName = boneData ? boneData->parentName : "";
    auto& inProgress = armature_node::bonesInProgress;
    // A parent that is missing, forms a cycle or lies too deep leaves the bone at the top.
    const bool parentUsable = !parentName.empty() && parentName != boneName && depth < kMaxBoneDepth &&
                              _armatureData && _armatureData->getBoneData(parentName) &&
                              std::find(inProgress.begin(), inProgress.end(), parentName) == inProgress.end();
    if (parentUsable) {
        inProgress.push_back(boneName);
        createBone(parentName, depth + 1);
        inProgress.pop_back();
    } else {
        parentName.clear();
    }
    Bone* bone = Bone::create(boneName);
    if (!bone) return nullptr;
    addBone(bone, parentName);
    if (boneData) bone->setBoneData(boneData);
    // The bone starts at display index -1; showFirstFrame() picks the real index later.
    bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
    return bone;
}

// Whatever its place in the skeleton, the bone becomes a direct child node of the armature. That
// is why draw() and getBoundingBox() can walk _children alone and still reach nested bones. A
// parent name not found in _boneDic puts the bone at the top level.
void Armature::addBone(Bone* bone, const std::string& parentName)
{
    if (!bone) return;
    Bone* parent = parentName.empty() ? nullptr : _boneDic.at(parentName);
    if (parent) parent->addChildBone(bone);
    else _topBoneList.pushBack(bone);
    bone->setArmature(this);
    _boneDic.insert(bone->getName(), bone);
    addChild(bone);
}

void Armature::removeBone(Bone* bone, bool recursion)
{
    if (!bone) return;
    // The animation must not step the tween, or deliver queued events, of a bone that may be gone.
    _animation->forgetBone(bone);
    bone->setArmature(nullptr);
    bone->removeFromParent(recursion);
    // A top-level bone has no parent to take its children away: it lets go of them itself, as
    // removeChildBone does below a parent, so that their displays are not left on screen.
    if (recursion) {
        for (Bone* child : Vector<Bone*>(bone->getChildBones())) bone->removeChildBone(child, true);
    }
    _topBoneList.eraseObject(bone);
    _boneDic.erase(bone->getName());
    // Comes last because the lines above still use the bone, whose name is the key for the erase.
    removeChild(bone, true);
}

// Detaches the bone from its old parent before looking for the new one. An empty name stops there
// and leaves _topBoneList as it was, while an unknown name, or the bone's own, puts the bone in
// that list. Whether addChildBone() took the bone is read back from getParentBone() rather than
// assumed.
void Armature::changeBoneParent(Bone* bone, const std::string& parentName)
{
    if (!bone) return;
    if (Bone* parent = bone->getParentBone()) parent->detachChildBone(bone);
    bone->setParentBone(nullptr);
    if (parentName.empty()) return;
    Bone* parent = _boneDic.at(parentName);
    if (parent && parent != bone) parent->addChildBone(bone);
    // A bone stands once in the top-level list (which updates it), whatever parent it was asked for.
    if (parent && bone->getParentBone() == parent) _topBoneList.eraseObject(bone);
    else if (!_topBoneList.contains(bone)) _topBoneList.pushBack(bone);
}

void Armature::setArmatureData(ArmatureData* data)
{
    assignRetained(_armatureData, data);
}

void Armature::setAnimation(ArmatureAnimation* animation)
{
    _animation = animation;
}

void Armature::setParentBone(Bone* parentBone)
{
    _parentBone = parentBone;
    for (const auto& entry : _boneDic) entry.second->setArmature(this);
}

// Only top-level bones are called here; lower ones are reached through their parents. The loop
// runs over a copy, so a change to _topBoneList during a bone's update cannot upset it. The dirty
// flag is cleared last, which keeps it readable for as long as the bones are updating.
void Armature::update(float dt)
{
    _animation->update(dt);
    for (Bone* bone : Vector<Bone*>(_topBoneList)) bone->update(dt);
    _armatureTransformDirty = false;
}

const Mat4& Armature::getNodeToParentTransform() const
{
    // Noted before the base class rebuilds the matrix, and kept set until the end of the next
    // update(), so a move between two updates is not lost to callers of
    // getArmatureTransformDirty().
    if (_transformDirty) _armatureTransformDirty = true;
    return Node::getNodeToParentTransform();
}

void Armature::setAnchorPoint(const Vec2& point)
{
    if (point.fuzzyEquals(_anchorPoint)) return;
    _anchorPoint = point;
    _anchorPointInPoints = Vec2(_contentSize.width * point.x - _offsetPoint.x, _contentSize.height * point.y - _offsetPoint.y);
    _realAnchorPointInPoints = Vec2(_contentSize.width * point.x, _contentSize.height * point.y);
    _transformDirty = _inverseDirty = true;
}

// The offset must be set before setAnchorPoint(), which subtracts it. A box at (-30, -10) of size
// 120 by 40 gives the offset (30, 10) and the anchor (0.25, 0.25). A box with no width or height
// leaves the anchor alone, as there is nothing to divide by.
void Armature::updateOffsetPoint()
{
    const Rect rect = getBoundingBox();
    setContentSize(rect.size);
    _offsetPoint = Vec2(-rect.origin.x, -rect.origin.y);
    if (rect.size.width != 0 && rect.size.height != 0) {
        setAnchorPoint(Vec2(_offsetPoint.x / rect.size.width, _offsetPoint.y / rect.size.height));
    }
}

Rect Armature::getBoundingBox() const
{
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (Node* child : _children) {
        auto* bone = dynamic_cast<Bone*>(child);
        if (!bone) continue;
        const Rect box = bone->getDisplayManager()->getBoundingBox();
        if (box.equals(Rect::ZERO)) continue;
        // The first box sets the limits instead of being merged with zeros, which would pull the
        // origin into every result: boxes spanning x 10 to 20 and 15 to 40 give 10 to 40, not 0 to
        // 40.
        if (!any) {
            minX = box.getMinX(), minY = box.getMinY(), maxX = box.getMaxX(), maxY = box.getMaxY();
            any = true;
        } else {
            minX = std::min(minX, box.getMinX()), minY = std::min(minY, box.getMinY());
            maxX = std::max(maxX, box.getMaxX()), maxY = std::max(maxY, box.getMaxY());
        }
    }
    const Rect box = any ? Rect(minX, minY, maxX - minX, maxY - minY) : Rect::ZERO;
    return RectApplyTransform(box, getNodeToParentTransform());
}

void Armature::visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags)
{
    if (!_visible) return;
    const std::uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (!isVisitableByVisitingCamera()) return;
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MODELVIEW);
    director->loadMatrix(MatrixStackType::MODELVIEW, _modelViewTransform);
    // draw() goes through _children in order, so sorting here decides which bone is painted over
    // which.
    sortAllChildren();
    draw(renderer, _modelViewTransform, flags);
    director->popMatrix(MatrixStackType::MODELVIEW);
}

// A blend set on the bone wins, where ALPHA_PREMULTIPLIED counts as not set. Otherwise the
// armature's blend applies, except that its default is swapped for ALPHA_NON_PREMULTIPLIED when
// the skin's texture lacks premultiplied alpha.
void Armature::chooseSkinBlend(Bone* bone, Skin* skin) const
{
    const BlendFunc& boneBlend = bone->getBlendFunc();
    if (!armature_node::equalBlend(boneBlend, BlendFunc::ALPHA_PREMULTIPLIED)) {
        skin->setBlendFunc(boneBlend);
    } else if (armature_node::equalBlend(_blendFunc, BlendFunc::ALPHA_PREMULTIPLIED) && skin->getTexture() &&
               !skin->getTexture()->hasPremultipliedAlpha()) {
        skin->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
    } else {
        skin->setBlendFunc(_blendFunc);
    }
}

void Armature::draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags)
{
    for (Node* child : _children) {
        auto* bone = dynamic_cast<Bone*>(child);
        if (!bone) {
            // Children that are not bones are ordinary nodes and go through their own visit().
            child->visit(renderer, transform, flags);
            continue;
        }
        Node* display = bone->getDisplayRenderNode();
        if (!display) continue;
        switch (bone->getDisplayRenderNodeType()) {
        case CS_DISPLAY_SPRITE: {
            auto* skin = static_cast<Skin*>(display);
            skin->updateTransform();
            chooseSkinBlend(bone, skin);
            skin->draw(renderer, transform, flags);
            break;
        }
        case CS_DISPLAY_ARMATURE:
            // Calls draw() directly with the same transform, so the nested armature's visit(),
            // with its visibility test, matrix push and sorting, does not run.
            static_cast<Armature*>(display)->draw(renderer, transform, flags);
            break;
        default:
            display->visit(renderer, transform, flags);
            break;
        }
    }
}

void Armature::onEnter()
{
    Node::onEnter();
    // Frame updates are requested on entering the scene and ended in onExit(), so the scheduler
    // drives the armature only while it is in a running scene.
    scheduleUpdate();
}

void Armature::onExit()
{
    Node::onExit();
    unscheduleUpdate();
}

int Armature::drawContour()
{
    int drawn = 0;
    for (const auto& entry : _boneDic) {
        ColliderDetector* detector = entry.second->getColliderDetector();
        if (!detector) continue;
        for (ColliderBody* body : detector->getColliderBodyList()) {
            const std::vector<Vec2>& vertices = body->getCalculatedVertexList();
            if (vertices.size() < 2) continue;
            DrawPrimitives::drawPoly(vertices.data(), static_cast<unsigned int>(vertices.size()), true);
            ++drawn;
        }
    }
    return drawn;
}

}  // namespace engine::studio
