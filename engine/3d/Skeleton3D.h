#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/Ref.h"

namespace engine {

class Bone3D;
struct NodeData;

/// The bone hierarchy of a 3D sprite, built from a model's skeleton node records.
class Skeleton3D : public Ref {
public:
    /// The bones of every tree in `skeletonNodes`; autoreleased (empty for an empty list).
    static Skeleton3D* create(const std::vector<std::unique_ptr<NodeData>>& skeletonNodes);
    ~Skeleton3D() override;

    /// The first bone named `name` exactly, or null.
    Bone3D* getBoneByName(const std::string& name) const;
    /// Every bone, each after its descendants.
    const std::vector<Bone3D*>& getBones() const { return _bones; }
    const std::vector<Bone3D*>& getRootBones() const { return _rootBones; }
    /// Blends each bone's pending animation poses and recomputes every world matrix.
    void updateBoneMatrix();

private:
    Skeleton3D() = default;
    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
    bool init(const std::vector<std::unique_ptr<NodeData>>& skeletonNodes);
    Bone3D* createBoneTree(const NodeData& node);

    std::vector<Bone3D*> _bones;      // retained
    std::vector<Bone3D*> _rootBones;  // retained
};

}  // namespace engine
