/*
 * Wraps a Bullet ghost object as a region and turns lists of touching objects into enter and exit
 * calls. updateTouchingObjects compares the list it is given with the one kept from the call
 * before and reports only the differences. forgetTouchingObject drops an entry silently, so that
 * the unretained pointers kept here need not outlive their objects.
 */
#include "3d/Physics3DCollider.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <algorithm>

#include "3d/Physics3DConversion.h"

namespace engine {

namespace {
namespace physics3d_collider {

bool contains(const std::vector<Physics3DObject*>& objects, Physics3DObject* object)
{
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

}  // namespace physics3d_collider
}  // namespace

Physics3DCollider* Physics3DCollider::create(const Physics3DColliderDes& description)
{
    return createAutoreleased<Physics3DCollider>(description);
}

bool Physics3DCollider::init(const Physics3DColliderDes& description)
{
    _shape = physics3d::newShape(description);
    _ghost = new btGhostObject();
    _ghost->setCollisionShape(_shape);
    _ghost->setWorldTransform(physics3d::toBullet(description.originalTransform));
    _ghost->setUserPointer(this);
    setTrigger(description.isTrigger);
    return true;
}

Physics3DCollider::~Physics3DCollider()
{
    // The ghost points to the shape without owning it, so the ghost goes first.
    delete _ghost;
    delete _shape;
}

Mat4 Physics3DCollider::getWorldTransform() const { return physics3d::fromBullet(_ghost->getWorldTransform()); }

void Physics3DCollider::setWorldTransform(const Mat4& transform)
{
    _ghost->setWorldTransform(physics3d::toBullet(transform));
}

btCollisionObject* Physics3DCollider::getCollisionObject() const { return _ghost; }

bool Physics3DCollider::isTrigger() const
{
    return (_ghost->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

void Physics3DCollider::setTrigger(bool trigger)
{
    // Only the one bit changes: a ghost with the static flag, 1, becomes 1 | 4 = 5 as a trigger
    // and 1 again when it stops being one.
    const int flags = _ghost->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    _ghost->setCollisionFlags(trigger ? flags | btCollisionObject::CF_NO_CONTACT_RESPONSE : flags);
}

void Physics3DCollider::updateTouchingObjects(const std::vector<Physics3DObject*>& touching)
{
    std::vector<Physics3DObject*> entered;
    std::vector<Physics3DObject*> left;
    for (Physics3DObject* object : touching) {
        if (!physics3d_collider::contains(_touching, object)) entered.push_back(object);
    }
    for (Physics3DObject* object : _touching) {
        if (!physics3d_collider::contains(touching, object)) left.push_back(object);
    }
    // Stored before the calls, so callbacks already see the new list. With {A, B} kept and {B, C}
    // passed in, A gets the exit call, then C the enter call, and B none. The calls run over
    // separate lists, so forgetTouchingObject may change this one meanwhile.
    _touching = touching;
    // A callback may release this collider through its node: keep it until the calls end.
    retain();
    for (Physics3DObject* object : left) {
        if (_onExit) _onExit(object);
    }
    for (Physics3DObject* object : entered) {
        if (_onEnter) _onEnter(object);
    }
    release();
}

void Physics3DCollider::forgetTouchingObject(Physics3DObject* object)
{
    _touching.erase(std::remove(_touching.begin(), _touching.end(), object), _touching.end());
}

}  // namespace engine
