#include "3d/Physics3DObject.h"

#include <btBulletDynamicsCommon.h>

#include "3d/Physics3DConversion.h"

namespace engine {

Physics3DRigidBody* Physics3DRigidBody::create(const Physics3DRigidBodyDes& description)
{
    return createAutoreleased<Physics3DRigidBody>(description);
}

bool Physics3DRigidBody::init(const Physics3DRigidBodyDes& description)
{
    _shape = physics3d::newShape(description);
    btVector3 inertia(0, 0, 0);
    if (description.mass > 0.0f) _shape->calculateLocalInertia(description.mass, inertia);
    auto* motionState = new btDefaultMotionState(physics3d::toBullet(description.originalTransform));
    btRigidBody::btRigidBodyConstructionInfo info(description.mass, motionState, _shape, inertia);
    _body = new btRigidBody(info);
    _body->setUserPointer(this);
    return true;
}

Physics3DRigidBody::~Physics3DRigidBody()
{
    if (_body) delete _body->getMotionState();
    delete _body;
    delete _shape;
}

Mat4 Physics3DRigidBody::getWorldTransform() const
{
    // The body's own transform: its motion state is written with Bullet's interpolation, a
    // fixed step behind, and a node placed from it would put the body back there before the
    // next step (a body tied to its node both ways never fell).
    return physics3d::fromBullet(_body->getWorldTransform());
}

void Physics3DRigidBody::setWorldTransform(const Mat4& transform)
{
    const btTransform moved = physics3d::toBullet(transform);
    // A body at rest falls asleep and would stay wherever it is put (in the air, say): one put
    // somewhere else is woken. Its own transform given back through its node differs by
    // rounding alone and leaves it asleep.
    const btTransform& current = _body->getWorldTransform();
    const bool turned = !(current.getBasis()[0] - moved.getBasis()[0]).fuzzyZero() ||
                        !(current.getBasis()[1] - moved.getBasis()[1]).fuzzyZero() ||
                        !(current.getBasis()[2] - moved.getBasis()[2]).fuzzyZero();
    if (turned || !(current.getOrigin() - moved.getOrigin()).fuzzyZero()) _body->activate();
    btMotionState* motionState = _body->getMotionState();
    motionState->setWorldTransform(moved);
    _body->setMotionState(motionState);  // the body reads the transform back
}

btCollisionObject* Physics3DRigidBody::getCollisionObject() const { return _body; }

Vec3 Physics3DRigidBody::getLinearVelocity() const
{
    const btVector3& velocity = _body->getLinearVelocity();
    return Vec3(velocity.x(), velocity.y(), velocity.z());
}

}  // namespace engine
