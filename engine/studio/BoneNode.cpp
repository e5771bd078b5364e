/*
 * Implements a skeleton bone that sorts its children into child bones and skins and can show a
 * kite-shaped rack. Adding and removing children keeps those two lists, the bones' skeleton
 * pointers and the skeleton's name map in step with the node tree. Size, anchor and colour setters
 * rebuild the cached rack corners and colours. Drawing then takes one of two paths: a bone without
 * a skeleton queues its own rack from visit, while for a bone in a skeleton visitSkins and
 * batchBoneDrawToSkeleton do the work. Both paths use corners already transformed to eye space.
 */
#include "studio/BoneNode.h"

#include <algorithm>

#include "math/AffineTransform.h"
#include "math/MathBase.h"
#include "math/Vec4.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/ClientArrayDraw.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "scene/Director.h"
#include "studio/SkeletonNode.h"

namespace engine::studio::timeline {

BoneNode* BoneNode::create() { return createAutoreleased<BoneNode>(); }

BoneNode::~BoneNode() = default;

bool BoneNode::init()
{
    _rackLength = 50;
    _rackWidth = 20;
    // _builtFrom starts at -1 in all components, so this first call cannot match the cached state
    // and does build the corners.
    updateVertices();
    updateColor();
    // The program has to suit corners that onDraw hands over already in eye space.
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(kShaderPositionColorNoMVP));
    return true;
}

// ---- bones and skins ----------------------------------------------------------------------------

void BoneNode::addChild(Node* child, int localZOrder, int tag)
{
    // Registers just those children that are new to the tree, so a node that already has a parent
    // does not enter the lists.
    if (child != nullptr && child != this && child->getParent() == nullptr) registerChild(child);
    Node::addChild(child, localZOrder, tag);
}

void BoneNode::addChild(Node* child, int localZOrder, const std::string& name)
{
    if (child != nullptr && child != this && child->getParent() == nullptr) registerChild(child);
    Node::addChild(child, localZOrder, name);
}

void BoneNode::removeChild(Node* child, bool cleanup)
{
    // A node that is not a child is ignored. The lists and the skeleton's map are updated while
    // the child is still attached.
    if (child == nullptr || !getChildren().contains(child)) return;
    unregisterChild(child);
    Node::removeChild(child, cleanup);
}

void BoneNode::registerChild(Node* child)
{
    if (child == nullptr) return;
    if (auto* bone = dynamic_cast<BoneNode*>(child)) {
        addToBoneList(bone);
    } else {
        addToSkinList(child);
    }
}

void BoneNode::unregisterChild(Node* child)
{
    if (child == nullptr) return;
    if (auto* bone = dynamic_cast<BoneNode*>(child)) {
        removeFromBoneList(bone);
    } else {
        removeFromSkinList(child);
    }
}

// Without a skeleton only the list changes, and the subtree is entered in a map later, when an
// ancestor joins a skeleton. A child that is itself a skeleton, or already belongs to one, keeps
// its own bookkeeping and merely marks the bones dirty. Otherwise the child and all bones below it
// take over this bone's skeleton.
void BoneNode::addToBoneList(BoneNode* child)
{
    _childBones.pushBack(child);
    if (_rootSkeleton == nullptr) return;
    if (dynamic_cast<SkeletonNode*>(child) != nullptr || child->_rootSkeleton != nullptr) {
        _rootSkeleton->markBonesDirty();
        return;
    }
    Vector<BoneNode*> joining = getAllSubBones(child);
    // getAllSubBones leaves out the bone it starts from, so the child is added by hand.
    joining.pushBack(child);
    for (BoneNode* bone : joining) {
        bone->_rootSkeleton = _rootSkeleton;
        // The first bone with a name keeps the map entry. A later bone of the same name still gets
        // the skeleton pointer but cannot be found through the map.
        if (!_rootSkeleton->_subBonesMap.contains(bone->getName())) {
            _rootSkeleton->_subBonesMap.insert(bone->getName(), bone);
            _rootSkeleton->markBonesDirty();
        }
    }
}

// Reverses addToBoneList: a nested skeleton only marks the bones dirty, while an ordinary bone and
// its whole subtree lose their skeleton pointer and their names leave the map. The child leaves
// the list in either case, with or without a skeleton.
void BoneNode::removeFromBoneList(BoneNode* child)
{
    if (_rootSkeleton != nullptr) {
        if (dynamic_cast<SkeletonNode*>(child) != nullptr) {
            _rootSkeleton->markBonesDirty();
        } else {
            Vector<BoneNode*> leaving = getAllSubBones(child);
            leaving.pushBack(child);
            for (BoneNode* bone : leaving) {
                if (bone->_rootSkeleton == nullptr) continue;
                bone->_rootSkeleton = nullptr;
                if (_rootSkeleton->_subBonesMap.erase(bone->getName())) _rootSkeleton->markBonesDirty();
            }
        }
    }
    _childBones.eraseObject(child);
}

void BoneNode::addToSkinList(Node* skin)
{
    _skins.pushBack(skin);
    auto* blended = dynamic_cast<BlendProtocol*>(skin);
    // A joining skin takes over the bone's blend function if it supports one; setBlendFunc passes
    // on later changes.
    if (blended != nullptr && blended->getBlendFunc() != _blendFunc) blended->setBlendFunc(_blendFunc);
}

void BoneNode::removeFromSkinList(Node* skin) { _skins.eraseObject(skin); }

void BoneNode::addSkin(Node* skin, bool display, bool hideOthers)
{
    if (skin == nullptr) return;
    // Hiding comes before the add and the new skin's visibility is set last, so that visibility
    // depends on display alone.
    if (hideOthers) {
        for (Node* other : _skins) other->setVisible(false);
    }
    Node::addChild(skin);
    skin->setVisible(display);
}

void BoneNode::displaySkin(Node* skin, bool hideOthers)
{
    displaySkinsWhere([skin](Node* candidate) { return candidate == skin; }, hideOthers);
}

void BoneNode::displaySkin(const std::string& name, bool hideOthers)
{
    displaySkinsWhere([&name](Node* candidate) { return candidate->getName() == name; }, hideOthers);
}

// Skins that do not match keep their visibility unless hideOthers is set. With hideOthers and no
// match, all skins end up hidden.
void BoneNode::displaySkinsWhere(const std::function<bool(Node*)>& shown, bool hideOthers)
{
    for (Node* candidate : _skins) {
        if (shown(candidate)) {
            candidate->setVisible(true);
        } else if (hideOthers) {
            candidate->setVisible(false);
        }
    }
}

Vector<Node*> BoneNode::getVisibleSkins() const
{
    Vector<Node*> visible;
    for (Node* skin : _skins) {
        if (skin->isVisible()) visible.pushBack(skin);
    }
    return visible;
}

Vector<BoneNode*> BoneNode::getAllSubBones(BoneNode* bone)
{
    Vector<BoneNode*> result;
    if (bone == nullptr) return result;
    // An explicit stack replaces recursion. For children A and B, where A has child C, B is popped
    // first, then A, then C, giving B, A, C; a parent thus always precedes the bones below it.
    std::vector<BoneNode*> stack(bone->_childBones.begin(), bone->_childBones.end());
    while (!stack.empty()) {
        BoneNode* top = stack.back();
        stack.pop_back();
        result.pushBack(top);
        for (BoneNode* child : top->_childBones) stack.push_back(child);
    }
    return result;
}

// ---- blend function and rack --------------------------------------------------------------------

void BoneNode::setBlendFunc(const BlendFunc& blendFunc)
{
    // Because of this early return, setting the same value again does not reach skins whose blend
    // function was changed separately.
    if (blendFunc == _blendFunc) return;
    _blendFunc = blendFunc;
    for (Node* skin : _skins) {
        if (auto* blended = dynamic_cast<BlendProtocol*>(skin)) blended->setBlendFunc(blendFunc);
    }
}

void BoneNode::setDebugDrawLength(float length)
{
    _rackLength = truncateToInt(length);
    updateVertices();
}

void BoneNode::setDebugDrawWidth(float width)
{
    _rackWidth = truncateToInt(width);
    updateVertices();
}

void BoneNode::setDebugDrawColor(const Color4F& color)
{
    _rackColor = color;
    updateColor();
}

void BoneNode::markTransformChanged()
{
    _contentSizeDirty = true;
    markTransformDirty();
}

void BoneNode::updateVertices()
{
    const Vec2 anchor = getAnchorPointInPoints();
    const Vec3 builtFrom(static_cast<float>(_rackLength), static_cast<float>(_rackWidth), 0);
    // Several setters call this, so an unchanged size and anchor must not dirty the transform
    // again. The anchor is compared in points, which is why setContentSize calls here as well.
    if (builtFrom == _builtFrom && anchor == _builtAnchor) return;
    _builtFrom = builtFrom;
    _builtAnchor = anchor;
    const float length = builtFrom.x, width = builtFrom.y;
    // With length 50, width 20 and the anchor at the origin, the corners are (5, -10), (0, 0), (5,
    // 10) and (50, 0): a kite whose widest part sits a tenth of the way along the bone.
    _rackVertices = {Vec2(0.1f * length + anchor.x, -0.5f * width + anchor.y), anchor,
                     Vec2(0.1f * length + anchor.x, 0.5f * width + anchor.y), Vec2(length + anchor.x, anchor.y)};
    markTransformChanged();
}

void BoneNode::updateColor()
{
    // The rack takes its own colour here, not the node's displayed colour.
    _rackColors.fill(_rackColor);
    markTransformChanged();
}

Vec3 BoneNode::toEyeSpace(const Vec2& point) const
{
    // The fourth component of 1 makes the matrix apply its translation; the division below brings
    // the result back to three coordinates.
    Vec4 corner(point.x, point.y, getPositionZ(), 1);
    getModelViewTransform().transformVector(&corner);
    return Vec3(corner.x / corner.w, corner.y / corner.w, corner.z / corner.w);
}

void BoneNode::eyeSpaceRack(std::array<Vec3, 4>& out) const
{
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = toEyeSpace(_rackVertices[i]);
}

Rect BoneNode::getVisibleSkinsRect() const
{
    Rect result;
    bool extent = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    // The rack counts only if both this bone and its skeleton show racks, and it enters as a box
    // from the origin to (length, width).
    if (_rackShown && _rootSkeleton != nullptr && _rootSkeleton->isDebugDrawEnabled()) {
        extent = true;
        maxX = static_cast<float>(_rackLength);
        maxY = static_cast<float>(_rackWidth);
    }
    for (Node* skin : _skins) {
        const Rect box = skin->getBoundingBox();
        if (!skin->isVisible() || box.equals(Rect::ZERO)) continue;
        // Without a rack the first usable skin box seeds the limits, so the origin is not pulled
        // into the result.
        if (!extent) {
            extent = true;
            minX = box.getMinX(), minY = box.getMinY(), maxX = box.getMaxX(), maxY = box.getMaxY();
        } else {
            minX = std::min(minX, box.getMinX()), minY = std::min(minY, box.getMinY());
            maxX = std::max(maxX, box.getMaxX()), maxY = std::max(maxY, box.getMaxY());
        }
        // Assigned inside the loop, so a rack alone still yields the zero rectangle. A 50 by 20
        // rack with a skin box from (-10, 5) to (30, 40) gives origin (-10, 0) and size 60 by 40.
        result = Rect(minX, minY, maxX - minX, maxY - minY);
    }
    return result;
}

// ---- node overrides -----------------------------------------------------------------------------

void BoneNode::setLocalZOrder(int localZOrder)
{
    Node::setLocalZOrder(localZOrder);
    if (_rootSkeleton != nullptr) _rootSkeleton->_subBonesOrderDirty = true;
}

void BoneNode::setAnchorPoint(const Vec2& anchorPoint)
{
    Node::setAnchorPoint(anchorPoint);
    updateVertices();
}

void BoneNode::setContentSize(const Size& contentSize)
{
    Node::setContentSize(contentSize);
    updateVertices();
}

void BoneNode::setVisible(bool visible)
{
    // Returning early keeps an unchanged value from marking the skeleton's bones dirty.
    if (visible == isVisible()) return;
    Node::setVisible(visible);
    if (_rootSkeleton != nullptr) _rootSkeleton->markBonesDirty();
}

void BoneNode::setName(const std::string& name)
{
    // Copied by value, because the old name is still needed as the map key after Node::setName has
    // replaced it.
    const std::string oldName = getName();
    Node::setName(name);
    if (_rootSkeleton == nullptr || name == oldName) return;
    Map<std::string, BoneNode*>& table = _rootSkeleton->_subBonesMap;
    BoneNode* stored = table.at(oldName);
    // The entry moves only if the old name is in the map and the new one is free; otherwise the
    // map stays as it is.
    if (stored == nullptr || table.contains(name)) return;
    table.insert(name, stored);
    table.erase(oldName);
}

void BoneNode::sortAllChildren()
{
    // The bone and skin lists get the same ordering as the children. The flag is tested ahead of
    // the base call, which may reset it.
    if (_reorderChildDirty) {
        std::sort(_childBones.begin(), _childBones.end(), nodeComparisonLess);
        std::sort(_skins.begin(), _skins.end(), nodeComparisonLess);
    }
    Node::sortAllChildren();
}

void BoneNode::visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags)
{
    if (!isVisible()) return;
    const std::uint32_t flags = processParentFlags(parentTransform, parentFlags);
    _director->pushMatrix(MatrixStackType::MODELVIEW);
    _director->loadMatrix(MatrixStackType::MODELVIEW, getModelViewTransform());
    // A bone inside a skeleton does not draw its rack here, since its corners go through
    // batchBoneDrawToSkeleton.
    const bool drawRack = isVisitableByVisitingCamera() && _rackShown && _rootSkeleton == nullptr;
    auto visitChild = [&](Node* child) {
        // Skins are skipped inside a skeleton, which visits them through visitSkins; visiting them
        // here too would draw them twice.
        if (_rootSkeleton != nullptr && _skins.contains(child)) return;
        child->visit(renderer, getModelViewTransform(), flags);
    };
    sortAllChildren();
    std::size_t i = 0;
    const Vector<Node*>& children = getChildren();
    // Relies on the sort above. With z orders -2, -1, 0 and 3 this loop stops at index 2, the rack
    // is drawn, and the second loop resumes from there.
    for (; i < children.size(); ++i) {
        Node* child = children.at(i);
        if (child == nullptr || child->getLocalZOrder() >= 0) break;
        visitChild(child);
    }
    if (drawRack) draw(renderer, getModelViewTransform(), flags);
    for (; i < children.size(); ++i) {
        if (Node* child = children.at(i)) visitChild(child);
    }
    _director->popMatrix(MatrixStackType::MODELVIEW);
}

void BoneNode::draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags)
{
    if (renderer == nullptr) return;
    _customCommand.init(_globalZOrder, transform, flags);
    // The lambda runs at render time, so the transform and flags are captured by value. The
    // command is a member because the renderer receives its address. Filling _eyeRack after
    // queuing works because onDraw reads it only when the command runs.
    _customCommand.func = [this, transform, flags]() { onDraw(transform, flags); };
    renderer->addCommand(&_customCommand);
    eyeSpaceRack(_eyeRack);
}

void BoneNode::onDraw(const Mat4& transform, std::uint32_t /*flags*/)
{
    if (!GL::beginClientDraw(getGLProgram(), transform, _blendFunc)) return;
    // The fan makes two triangles, corners 0, 1, 2 and corners 0, 2, 3, which together fill the
    // kite.
    GL::drawClientPositionColors(GL_TRIANGLE_FAN, _eyeRack.data(), _rackColors.data(), 0, 4);
}

// Handles the skins of the given bone but not its child bones. The bone's model-view transform is
// used as it stands, so it must be up to date before this call. Sorting first gives the skins
// their z order.
void BoneNode::visitSkins(Renderer* renderer, BoneNode* bone) const
{
    if (!bone->isVisible()) return;
    _director->pushMatrix(MatrixStackType::MODELVIEW);
    _director->loadMatrix(MatrixStackType::MODELVIEW, bone->getModelViewTransform());
    if (!bone->_skins.empty()) {
        bone->sortAllChildren();
        for (Node* skin : bone->_skins) skin->visit(renderer, bone->getModelViewTransform(), 1);
    }
    _director->popMatrix(MatrixStackType::MODELVIEW);
}

// Writes into the skeleton of the bone this is called on, while the corners and colours come from
// the argument. Since the corners are in eye space, racks of different bones can share one batch
// without a matrix for each.
void BoneNode::batchBoneDrawToSkeleton(BoneNode* bone) const
{
    if (!bone->isVisitableByVisitingCamera() || _rootSkeleton == nullptr) return;
    SkeletonNode* skeleton = _rootSkeleton;
    std::array<Vec3, 4> corners;
    bone->eyeSpaceRack(corners);
    const std::uint32_t n = skeleton->_batchedVerticesCount;
    // Vertices and colours grow together because they share an index. With 100 slots, a count of
    // 92 still fits, while 96 needs 104 and grows both to 196.
    if (n + 8 > skeleton->_batchedBoneVertices.size()) {
        skeleton->_batchedBoneVertices.resize(n + 100);
        skeleton->_batchedBoneColors.resize(n + 100);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        skeleton->_batchedBoneVertices[n + i] = corners[i];
        skeleton->_batchedBoneColors[n + i] = bone->_rackColors[i];
    }
    skeleton->_batchedVerticesCount = n + 4;
}

Rect BoneNode::getBoundingBox() const
{
    // Skin boxes are in this bone's space, so the combined box is mapped into the parent's space.
    return RectApplyAffineTransform(getVisibleSkinsRect(), getNodeToParentAffineTransform());
}

void BoneNode::updateDisplayedOpacity(std::uint8_t /*parentOpacity*/)
{
    if (!isCascadeOpacityEnabled()) return;
    // Skins receive this bone's displayed opacity as their parent value; child bones are not
    // updated here.
    for (Node* skin : _skins) skin->updateDisplayedOpacity(getDisplayedOpacity());
}

void BoneNode::updateDisplayedColor(const Color3B& /*parentColor*/)
{
    if (!isCascadeColorEnabled()) return;
    for (Node* skin : _skins) skin->updateDisplayedColor(getDisplayedColor());
}

void BoneNode::disableCascadeOpacity()
{
    // Full opacity is the neutral parent value, so the skins no longer take on the bone's opacity.
    // White does the same for colour below.
    for (Node* skin : _skins) skin->updateDisplayedOpacity(255);
}

void BoneNode::disableCascadeColor()
{
    for (Node* skin : _skins) skin->updateDisplayedColor(Color3B::WHITE);
}

}  // namespace engine::studio::timeline
