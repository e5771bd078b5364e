/*
 * Turns skeleton node records into a bone tree and refreshes its matrices on request. Each bone is
 * retained once in _bones, and roots a second time in _rootBones, which the destructor balances.
 */
#include "3d/Skeleton3D.h"

#include "3d/Bone3D.h"
#include "3d/ModelRecords.h"

namespace engine {

Skeleton3D* Skeleton3D::create(const std::vector<std::unique_ptr<NodeData>>& skeletonNodes)
{
    return createAutoreleased<Skeleton3D>(skeletonNodes);
}

Skeleton3D::~Skeleton3D()
{
    for (Bone3D* bone : _bones) bone->release();
    for (Bone3D* bone : _rootBones) bone->release();
}

bool Skeleton3D::init(const std::vector<std::unique_ptr<NodeData>>& skeletonNodes)
{
    for (const auto& root : skeletonNodes) {
        if (!root) continue;
        Bone3D* bone = createBoneTree(*root);
        bone->resetPose();
        bone->retain();
        _rootBones.push_back(bone);
    }
    return true;
}

Bone3D* Skeleton3D::createBoneTree(const NodeData& node)
{
    Bone3D* bone = Bone3D::create(node.id);
    for (const auto& child : node.children) {
        if (child) bone->addChildBone(createBoneTree(*child));
    }
    bone->retain();
    // Children were added during the recursion above, so a root A with children B and C is stored
    // as B, C, A.
    _bones.push_back(bone);
    bone->setOriPose(node.transform);
    return bone;
}

Bone3D* Skeleton3D::getBoneByName(const std::string& name) const
{
    // If names repeat within one branch, this order finds the descendant before its ancestor.
    for (Bone3D* bone : _bones) {
        if (bone->getName() == name) return bone;
    }
    return nullptr;
}

void Skeleton3D::updateBoneMatrix()
{
    for (Bone3D* root : _rootBones) {
        root->setWorldMatDirty(true);
        root->updateWorldMat();
    }
}

}  // namespace engine
