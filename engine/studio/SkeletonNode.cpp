/*
 * Draws a bone skeleton from a flat list of its visible bones instead of letting each bone draw
 * its own skins. visit goes through the children, then the skins in list order, and finally queues
 * the racks as render commands. The list is refreshed on demand by checkSubBonesDirty, driven by
 * two dirty flags. The queued commands run after visit has returned and read member arrays, so the
 * skeleton must still exist when the renderer executes them.
 */
#include "studio/SkeletonNode.h"

#include <algorithm>

#include "math/AffineTransform.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/ClientArrayDraw.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "scene/Director.h"

namespace engine::studio::timeline {

SkeletonNode* SkeletonNode::create() { return createAutoreleased<SkeletonNode>(); }

SkeletonNode::~SkeletonNode()
{
    // Bones can outlive the skeleton, so their pointer back to it is cleared before it goes away.
    for (auto& entry : _subBonesMap) BoneNode::setRootSkeleton(entry.second, nullptr);
    // Bones whose name was taken when they joined are not in the table but still point here.
    for (BoneNode* bone : getAllSubBones(this)) {
        // The test leaves alone any bone whose root is a different skeleton.
        if (bone->getRootSkeletonNode() == this) BoneNode::setRootSkeleton(bone, nullptr);
    }
}

bool SkeletonNode::init()
{
    // The sizes must be set before updateVertices, which builds the outline from them.
    _rackLength = 20;
    _rackWidth = 20;
    updateVertices();
    updateColor();
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(kShaderPositionColorNoMVP));
    _rootSkeleton = this;
    return true;
}

void SkeletonNode::updateVertices()
{
    const Vec2 a = getAnchorPointInPoints();
    const float l = static_cast<float>(_rackLength), w = static_cast<float>(_rackWidth);
    if (l == _squareVertices[6].x - a.x && w == _squareVertices[3].y - a.y) return;
    // Two diamonds of four points, each ordered for a triangle strip: one end, the two sides, the
    // other end. For a 20 by 20 rack the first has corners (0,-10), (2.5,0), (-2.5,0), (0,10) and
    // the second (0,-2.5), (-10,0), (10,0), (0,2.5), which together form a cross around the anchor
    // point. onDraw relies on this split at index 4.
    const std::array<Vec2, 8> outline = {Vec2(0, -w / 2), Vec2(l / 8, 0),  Vec2(-l / 8, 0), Vec2(0, w / 2),
                                         Vec2(0, -w / 8), Vec2(-l / 2, 0), Vec2(l / 2, 0),  Vec2(0, w / 8)};
    for (std::size_t i = 0; i < outline.size(); ++i) _squareVertices[i] = outline[i] + a;
    markTransformChanged();
}

void SkeletonNode::updateColor()
{
    _squareColors.fill(_rackColor);
    markTransformChanged();
}

void SkeletonNode::visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags)
{
    // 1-2. Visible only; this node's transform on the stack.
    if (!isVisible()) return;
    const std::uint32_t flags = processParentFlags(parentTransform, parentFlags);
    // Must be matched by the popMatrix at the end; the early return for a hidden skeleton comes
    // before the push, so the stack stays balanced.
    _director->pushMatrix(MatrixStackType::MODELVIEW);
    _director->loadMatrix(MatrixStackType::MODELVIEW, getModelViewTransform());
    // 3. The children (bones visit no skins of their own inside a skeleton).
    sortAllChildren();
    // Children with a negative z-order are visited first, the rest in a second pass; both passes
    // come before the skins.
    for (Node* child : getChildren()) {
        if (child != nullptr && child->getLocalZOrder() < 0) child->visit(renderer, getModelViewTransform(), flags);
    }
    for (Node* child : getChildren()) {
        if (child != nullptr && child->getLocalZOrder() >= 0) child->visit(renderer, getModelViewTransform(), flags);
    }
    // 4-5. Every bone's skins in the skeleton's order.
    checkSubBonesDirty();
    for (BoneNode* bone : _sortedBones) visitSkins(renderer, bone);
    // 6. The racks: the skeleton's own, then all bones' in one batch.
    if (_rackShown && renderer != nullptr) {
        draw(renderer, getModelViewTransform(), flags);
        const Mat4 transform = getModelViewTransform();
        _batchBoneCommand.init(_globalZOrder, transform, parentFlags);
        // The transform is captured by value because the callback runs after this function's
        // locals are gone. The command itself is a member for the same reason: the renderer is
        // given its address.
        _batchBoneCommand.func = [this, transform]() { batchDrawAllSubBones(transform); };
        renderer->addCommand(&_batchBoneCommand);
    }
    _director->popMatrix(MatrixStackType::MODELVIEW);
}

void SkeletonNode::draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags)
{
    if (renderer == nullptr) return;
    _customCommand.init(_globalZOrder, transform, flags);
    _customCommand.func = [this, transform, flags]() { onDraw(transform, flags); };
    renderer->addCommand(&_customCommand);
    // The shader applies no model-view-projection matrix, so the points are transformed here on
    // the CPU. Filling them after addCommand works because onDraw reads them only when the queue
    // is executed.
    for (std::size_t i = 0; i < _squareVertices.size(); ++i) _noMVPVertices[i] = toEyeSpace(_squareVertices[i]);
}

void SkeletonNode::onDraw(const Mat4& transform, std::uint32_t /*flags*/)
{
    if (!GL::beginClientDraw(getGLProgram(), transform, _blendFunc)) return;
    GL::drawClientPositionColors(GL_TRIANGLE_STRIP, _noMVPVertices.data(), _squareColors.data(), 0, 4);
    GL::drawClientPositionColors(GL_TRIANGLE_STRIP, _noMVPVertices.data(), _squareColors.data(), 4, 4);
}

void SkeletonNode::batchDrawAllSubBones(const Mat4& transform)
{
    // This runs at render time, so bones may have changed since visit refreshed the list.
    checkSubBonesDirty();
    // The batch arrays are not cleared here; the count alone tells which entries belong to this
    // frame.
    _batchedVerticesCount = 0;
    for (BoneNode* bone : _sortedBones) {
        if (bone->isDebugDrawEnabled()) batchBoneDrawToSkeleton(bone);
    }
    if (_batchedVerticesCount == 0 || !GL::beginClientDraw(getGLProgram(), transform, _blendFunc)) return;
    // Each group of four is a fan of its own, since one long fan would join separate bones. With 8
    // vertices, the fans start at 0 and 4.
    for (std::uint32_t first = 0; first + 4 <= _batchedVerticesCount; first += 4) {
        GL::drawClientPositionColors(GL_TRIANGLE_FAN, _batchedBoneVertices.data(), _batchedBoneColors.data(),
                                     static_cast<int>(first), 4);
    }
}

// Rebuilding comes before sorting because it discards the old order; that is why markBonesDirty
// raises both flags. With only the order flag set, the existing list is sorted again without
// walking the tree. The stable sort keeps the walk's order among bones that compare equal.
void SkeletonNode::checkSubBonesDirty()
{
    if (_subBonesDirty) {
        updateOrderedAllBones();
        _subBonesDirty = false;
    }
    if (_subBonesOrderDirty) {
        std::stable_sort(_sortedBones.begin(), _sortedBones.end(), nodeComparisonLess);
        _subBonesOrderDirty = false;
    }
}

// Walks the bone tree depth first with an explicit stack. A hidden bone is never pushed, so its
// whole subtree is left out too. The last sibling comes off first: with bones A and B, where A has
// child C, the list becomes B, A, C before sorting.
void SkeletonNode::updateOrderedAllBones()
{
    _sortedBones.clear();
    std::vector<BoneNode*> stack;
    for (BoneNode* bone : _childBones) {
        if (bone->isVisible()) stack.push_back(bone);
    }
    while (!stack.empty()) {
        BoneNode* top = stack.back();
        stack.pop_back();
        _sortedBones.pushBack(top);
        for (BoneNode* child : top->getChildBones()) {
            if (child->isVisible()) stack.push_back(child);
        }
    }
}

// Joins the skeleton's own visible skins with those of its bones, each first mapped into skeleton
// space, and then maps the result into the parent's space.
Rect SkeletonNode::getBoundingBox() const
{
    bool found = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    auto takeIn = [&](const Rect& box) {
        // An empty rectangle is skipped; otherwise it would stretch the union to the origin.
        if (box.equals(Rect::ZERO)) return;
        // The first real box seeds the limits. Starting from zeros, a box from 5 to 10 would
        // wrongly grow to 0 to 10.
        if (!found) {
            found = true;
            minX = box.getMinX(), minY = box.getMinY(), maxX = box.getMaxX(), maxY = box.getMaxY();
            return;
        }
        minX = std::min(minX, box.getMinX()), minY = std::min(minY, box.getMinY());
        maxX = std::max(maxX, box.getMaxX()), maxY = std::max(maxY, box.getMaxY());
    };
    takeIn(getVisibleSkinsRect());
    for (BoneNode* bone : getAllSubBones(const_cast<SkeletonNode*>(this))) {
        AffineTransform toSkeleton = bone->getNodeToParentAffineTransform(const_cast<SkeletonNode*>(this));
        takeIn(RectApplyAffineTransform(bone->getVisibleSkinsRect(), toSkeleton));
    }
    const Rect box = found ? Rect(minX, minY, maxX - minX, maxY - minY) : Rect::ZERO;
    // Without any skins this gives a zero-size rectangle at the point where the skeleton's origin
    // lands in the parent.
    return RectApplyAffineTransform(box, getNodeToParentAffineTransform());
}

}  // namespace engine::studio::timeline
