/*
 * Places a scene node on a skeleton bone by multiplying the bone's world matrix into the node's
 * own transform whenever that transform is asked for; without a bone the own transform is used
 * alone.
 */
#include "3d/AttachNode.h"

#include "3d/Bone3D.h"

namespace engine {

AttachNode* AttachNode::create(Bone3D* bone) { return createAutoreleased<AttachNode>(bone); }

bool AttachNode::init(Bone3D* bone)
{
    if (!Node::init()) return false;
    _attachBone = bone;
    return true;
}

const Mat4& AttachNode::getNodeToParentTransform() const
{
    const Mat4& own = Node::getNodeToParentTransform();
    _transformToParent = _attachBone ? _attachBone->getWorldMat() * own : own;
    return _transformToParent;
}

Mat4 AttachNode::getWorldToNodeTransform() const
{
    const Mat4 boneAndOwn = getNodeToParentTransform();
    return getParent() ? getParent()->getWorldToNodeTransform() * boneAndOwn : boneAndOwn;
}

void AttachNode::visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t /*parentFlags*/)
{
    // The incoming flags are replaced by the dirty mask, so the transform is rebuilt even when
    // only the bone has moved.
    Node::visit(renderer, parentTransform, FLAGS_DIRTY_MASK);
}

}  // namespace engine
