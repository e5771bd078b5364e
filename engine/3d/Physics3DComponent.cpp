/*
 * Carries transforms between a node and its physics object around a simulation step. preSimulate
 * writes the node's world transform to the object, postSimulate writes the object's back as the
 * node's local position and rotation, each if its sync bit is set. Scale stays on the node's side.
 */
#include "3d/Physics3DComponent.h"

#include "3d/Physics3DObject.h"
#include "scene/Node.h"

namespace engine {

namespace {
namespace physics3d_component {

// The matrix with its first three columns normalised (scale removed).
Mat4 withoutScale(Mat4 m)
{
    // Columns start 4 floats apart; the fourth, the translation, is left as it is. A column (0, 3,
    // 0) becomes (0, 1, 0).
    for (int column = 0; column < 3; ++column) {
        Vec3 axis(m.m[column * 4], m.m[column * 4 + 1], m.m[column * 4 + 2]);
        axis.normalize();
        m.m[column * 4] = axis.x;
        m.m[column * 4 + 1] = axis.y;
        m.m[column * 4 + 2] = axis.z;
    }
    return m;
}

}  // namespace physics3d_component
}  // namespace

Physics3DComponent* Physics3DComponent::create(Physics3DObject* object, const Mat4& transformInPhysics)
{
    return createAutoreleased<Physics3DComponent>(object, transformInPhysics);
}

bool Physics3DComponent::init(Physics3DObject* object, const Mat4& transformInPhysics)
{
    if (!Component::init() || !object) return false;
    assignRetained(_physics3DObj, object);
    _transformInPhysics = transformInPhysics;
    // Inverted once here, since syncPhysicsToNode needs it after every step.
    _invTransformInPhysics = transformInPhysics.getInversed();
    setName("PhysicsComponent");
    return true;
}

Physics3DComponent::~Physics3DComponent() { safeRelease(_physics3DObj); }

void Physics3DComponent::preSimulate()
{
    if ((_syncFlag & static_cast<int>(PhysicsSyncFlag::NODE_TO_PHYSICS)) && _physics3DObj && getOwner()) {
        syncNodeToPhysics();
    }
}

void Physics3DComponent::postSimulate()
{
    if ((_syncFlag & static_cast<int>(PhysicsSyncFlag::PHYSICS_TO_NODE)) && _physics3DObj && getOwner()) {
        syncPhysicsToNode();
    }
}

void Physics3DComponent::syncNodeToPhysics()
{
    // The offset is multiplied on the right, so it lies along the node's own axes and turns with
    // it. Scale has to go first, because the physics side takes these columns as a pure rotation.
    const Mat4 world = physics3d_component::withoutScale(getOwner()->getNodeToWorldTransform()) * _transformInPhysics;
    _physics3DObj->setWorldTransform(world);
}

void Physics3DComponent::syncPhysicsToNode()
{
    Node* owner = getOwner();
    const Mat4 parentInverse = owner->getParent() ? owner->getParent()->getWorldToNodeTransform() : Mat4::IDENTITY;
    // Undoes the parent, then the offset: with no parent and no rotation, an offset of x 1 puts a
    // node at x 10 into physics at 11, and 11 - 1 gives 10 back.
    const Mat4 local =
        physics3d_component::withoutScale(parentInverse * _physics3DObj->getWorldTransform()) * _invTransformInPhysics;
    Vec3 scale;
    Quaternion rotation;
    Vec3 translation;
    local.decompose(&scale, &rotation, &translation);
    rotation.normalize();
    // The decomposed scale is not written, so the node keeps its own.
    owner->setPosition3D(translation);
    owner->setRotationQuat(rotation);
}

}  // namespace engine
