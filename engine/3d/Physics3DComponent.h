#pragma once

#include "math/Mat4.h"
#include "scene/Component.h"

namespace engine {

class Physics3DObject;

/// Ties a physics object to its owner node: before each step the node's world transform can
/// move the object, after it the object can move the node.
class Physics3DComponent : public Component {
public:
    enum class PhysicsSyncFlag { NONE = 0, NODE_TO_PHYSICS = 1, PHYSICS_TO_NODE = 2, NODE_AND_NODE = 3 };

    /// A component over `object` (retained) with the transform of the object relative to the
    /// node; autoreleased.
    static Physics3DComponent* create(Physics3DObject* object, const Mat4& transformInPhysics = Mat4::IDENTITY);
    ~Physics3DComponent() override;

    void setSyncFlag(PhysicsSyncFlag flag) { _syncFlag = static_cast<int>(flag); }
    Physics3DObject* getPhysics3DObject() const { return _physics3DObj; }

    /// Node to physics when asked by the sync flag.
    void preSimulate();
    /// Physics to node when asked by the sync flag.
    void postSimulate();

private:
    using Component::init;
    bool init(Physics3DObject* object, const Mat4& transformInPhysics);
    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
    void syncNodeToPhysics();
    void syncPhysicsToNode();

    int _syncFlag = static_cast<int>(PhysicsSyncFlag::NODE_AND_NODE);
    Mat4 _invTransformInPhysics;
    Mat4 _transformInPhysics;
    Physics3DObject* _physics3DObj = nullptr;  // retained
};

}  // namespace engine
