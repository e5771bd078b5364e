#pragma once

#include "scene/Node.h"

namespace engine {

class Bone3D;

/// A node that follows one bone of a 3D sprite's skeleton; whatever is added to it moves
/// with the bone.
class AttachNode : public Node {
public:
    /// A node following `bone` (not retained: it lives as long as the sprite's skeleton);
    /// autoreleased.
    static AttachNode* create(Bone3D* bone);

    /// The bone's world matrix × the node's own transform.
    const Mat4& getNodeToParentTransform() const override;
    /// Parent's world-to-node × bone world × own transform.
    Mat4 getWorldToNodeTransform() const override;
    /// Visits with the transform rebuilt from the bone every frame.
    void visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) override;

private:
    using Node::init;
    bool init(Bone3D* bone);
    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);

    Bone3D* _attachBone = nullptr;  // weak
    mutable Mat4 _transformToParent;
};

}  // namespace engine
