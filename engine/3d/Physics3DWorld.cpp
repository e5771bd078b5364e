/*
 * Runs a Bullet dynamics world over retained physics objects and the components that tie them to
 * nodes. A step moves nodes into physics, simulates, moves the results back to the nodes, and only
 * then reports contacts and collider enter and exit changes. Callbacks may add or remove objects,
 * so the reporting passes work on retained copies of the object list and look again at what is
 * still in the world. Adding or removing an object marks cached facts about the list as stale, to
 * be worked out afresh in the next step.
 */
#include "3d/Physics3DWorld.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <algorithm>

#include "3d/DebugDraw3D.h"
#include "3d/Physics3DCollider.h"
#include "3d/Physics3DComponent.h"
#include "3d/Physics3DObject.h"

namespace engine {

namespace {
namespace physics3d_world {

// Bullet runs at most this many fixed steps in one call and drops the whole steps beyond them: a
// deltaTime of 0.1 s holds about 6 steps of 1/60 s, of which 3 are simulated.
constexpr int kMaxSubSteps = 3;
constexpr float kFixedTimeStep = 1.0f / 60.0f;

// Bullet's debug lines into the shared 3D debug drawer.
class DebugDrawer : public btIDebugDraw {
public:
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override
    {
        const Color4F c(color.x(), color.y(), color.z(), 1.0f);
        // Two vertices make one line, as the Lines primitive opened in debugDraw expects.
        lines.vertex(Vec3(from.x(), from.y(), from.z()), c);
        lines.vertex(Vec3(to.x(), to.y(), to.z()), c);
    }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int mode) override { _mode = mode; }
    int getDebugMode() const override { return _mode; }

    DebugDraw3D lines;

private:
    // Bullet picks what to draw from these mode bits; with none set, debugDrawWorld would draw no
    // shapes.
    int _mode = DBG_DrawWireframe;
};

// A collider leaving the world forgets what touched it, without calls: those objects may
// leave the world, and be freed, while it is out, and another world reports its own.
void forgetTouchingObjects(Physics3DObject* object)
{
    if (object->getObjType() != Physics3DObject::PhysicsObjType::COLLIDER) return;
    auto* collider = static_cast<Physics3DCollider*>(object);
    // A copy, because forgetTouchingObject erases from the very list the getter refers to.
    const std::vector<Physics3DObject*> touching = collider->getTouchingObjects();
    for (Physics3DObject* other : touching) collider->forgetTouchingObject(other);
}

}  // namespace physics3d_world
}  // namespace

// The world keeps pointers to the configuration, dispatcher, broadphase and solver, so they are
// declared before it: members are built in this order and destroyed in reverse.
struct Physics3DWorld::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btGhostPairCallback ghostPairCallback;  // outlives the world, whose pair cache may call it
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    physics3d_world::DebugDrawer debugDrawer;
    // Whether the ghost pair callback is installed, which also tells triggerChecking whether there
    // is a collider to look at.
    bool hasGhostPairCallback = false;
};

Physics3DWorld::Physics3DWorld() = default;

Physics3DWorld* Physics3DWorld::create(const Vec3& gravity) { return createAutoreleased<Physics3DWorld>(gravity); }

bool Physics3DWorld::init(const Vec3& gravity)
{
    _impl = std::make_unique<Impl>();
    _impl->world.setGravity(btVector3(gravity.x, gravity.y, gravity.z));
    return true;
}

Physics3DWorld::~Physics3DWorld()
{
    for (Physics3DObject* object : _objects) {
        // Taken out of Bullet before the release, which may free the collision object. This call
        // also suits rigid bodies: the dynamics world recognises them and removes them as such.
        _impl->world.removeCollisionObject(object->getCollisionObject());
        physics3d_world::forgetTouchingObjects(object);
        object->release();
    }
    for (Physics3DComponent* component : _components) component->release();
}

void Physics3DWorld::addPhysics3DObject(Physics3DObject* object)
{
    // Null and an object already here are ignored, so an object is retained and given to Bullet
    // once.
    if (!object || std::find(_objects.begin(), _objects.end(), object) != _objects.end()) return;
    object->retain();
    _objects.push_back(object);
    if (object->getObjType() == Physics3DObject::PhysicsObjType::RIGID_BODY) {
        // Rigid bodies need their own call, which gives moving ones the world's gravity and has
        // them simulated. A collider is added as a plain collision object, in the sensor group
        // with a mask that accepts every other group.
        _impl->world.addRigidBody(static_cast<Physics3DRigidBody*>(object)->getRigidBody());
    } else {
        _impl->world.addCollisionObject(object->getCollisionObject(), btBroadphaseProxy::SensorTrigger,
                                        btBroadphaseProxy::AllFilter);
    }
    _needCollisionChecking = true;
    _needGhostPairCallbackChecking = true;
}

void Physics3DWorld::removePhysics3DObject(Physics3DObject* object)
{
    auto found = std::find(_objects.begin(), _objects.end(), object);
    // Until this check the pointer is only compared, so null or an object from elsewhere does
    // nothing.
    if (found == _objects.end()) return;
    _impl->world.removeCollisionObject(object->getCollisionObject());
    _objects.erase(found);
    // Tells a running collisionChecking that its gathered contacts may name objects that have
    // left.
    ++_removals;
    for (Physics3DObject* other : _objects) {
        if (other->getObjType() == Physics3DObject::PhysicsObjType::COLLIDER) {
            // Colliders hold unretained pointers, so each one must drop the object before the
            // release below; no exit callback is made for it.
            static_cast<Physics3DCollider*>(other)->forgetTouchingObject(object);
        }
    }
    physics3d_world::forgetTouchingObjects(object);
    object->release();
    _needCollisionChecking = true;
    _needGhostPairCallbackChecking = true;
}

void Physics3DWorld::addPhysics3DComponent(Physics3DComponent* component)
{
    if (!component || std::find(_components.begin(), _components.end(), component) != _components.end()) return;
    component->retain();
    _components.push_back(component);
    // The component's object comes in with it; one that was added earlier is left as it is.
    addPhysics3DObject(component->getPhysics3DObject());
}

void Physics3DWorld::removePhysics3DComponent(Physics3DComponent* component)
{
    auto found = std::find(_components.begin(), _components.end(), component);
    if (found == _components.end()) return;
    // Only the component leaves: its object stays in the world until removePhysics3DObject or the
    // destructor takes it out.
    _components.erase(found);
    component->release();
}

void Physics3DWorld::stepSimulate(float deltaTime)
{
    // The order matters. The ghost callback must be in place before Bullet looks for overlaps,
    // bodies must have their nodes' transforms before the simulation, and user callbacks come
    // last, when the nodes are up to date and the component list is no longer being walked.
    setGhostPairCallback();
    for (Physics3DComponent* component : _components) component->preSimulate();
    _impl->world.stepSimulation(deltaTime, physics3d_world::kMaxSubSteps, physics3d_world::kFixedTimeStep);
    for (Physics3DComponent* component : _components) component->postSimulate();
    if (needCollisionChecking()) collisionChecking();
    triggerChecking();
}

void Physics3DWorld::setGhostPairCallback()
{
    if (!_needGhostPairCallbackChecking) return;
    const bool hasCollider = std::any_of(_objects.begin(), _objects.end(), [](const Physics3DObject* o) {
        return o->getObjType() == Physics3DObject::PhysicsObjType::COLLIDER;
    });
    // Ghost objects learn of their overlaps only through this callback, so it is installed while
    // the world holds a collider and taken out otherwise.
    _impl->world.getPairCache()->setInternalGhostPairCallback(hasCollider ? &_impl->ghostPairCallback : nullptr);
    _impl->hasGhostPairCallback = hasCollider;
    _needGhostPairCallbackChecking = false;
}

bool Physics3DWorld::needCollisionChecking()
{
    // A callback may be given to an object already in the world: while none was found, the
    // objects are looked at again at every step.
    if (_needCollisionChecking || !_collisionCheckingFlag) {
        // Once a callback has been found the answer is kept until an object is added or removed.
        // If that callback is cleared meanwhile, collisionChecking still runs but skips pairs
        // without one.
        _collisionCheckingFlag = std::any_of(_objects.begin(), _objects.end(),
                                             [](const Physics3DObject* o) { return bool(o->getCollisionCallback()); });
        _needCollisionChecking = false;
    }
    return _collisionCheckingFlag;
}

Physics3DObject* Physics3DWorld::objectOf(const void* collisionObject) const
{
    // A linear search by address, giving null for a Bullet object that belongs to nothing in this
    // world.
    for (Physics3DObject* object : _objects) {
        if (static_cast<const void*>(object->getCollisionObject()) == collisionObject) return object;
    }
    return nullptr;
}

// A callback may remove either object from the world, which frees their contact manifolds
// and lets the dispatcher move others into their places: the contacts of the step are gathered
// first, every object is kept alive while the callbacks run, and a pair is skipped once a
// callback before it has removed either object. Both calls of a pair are made.
void Physics3DWorld::collisionChecking()
{
    struct Contact {
        Physics3DObject* a;
        Physics3DObject* b;
        Physics3DCollisionInfo info;
    };
    // The contacts hold plain pointers; the retains made below keep them valid through the calls.
    std::vector<Contact> contacts;
    btDispatcher* dispatcher = _impl->world.getDispatcher();
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        // Bullet can keep a manifold for a pair that is merely close, so one without points is no
        // contact.
        if (manifold->getNumContacts() <= 0) continue;
        Physics3DObject* a = objectOf(manifold->getBody0());
        Physics3DObject* b = objectOf(manifold->getBody1());
        if (!a || !b || (!a->getCollisionCallback() && !b->getCollisionCallback())) continue;
        Physics3DCollisionInfo info;
        info.objA = a;
        info.objB = b;
        auto vec = [](const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); };
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            // The order follows the fields of CollisionPoint: local and world position on A, the
            // same on B, then the normal on B.
            info.collisionPointList.push_back({vec(point.m_localPointA), vec(point.getPositionWorldOnA()),
                                               vec(point.m_localPointB), vec(point.getPositionWorldOnB()),
                                               vec(point.m_normalWorldOnB)});
        }
        contacts.push_back({a, b, std::move(info)});
    }
    if (contacts.empty()) return;
    // The same copy is used for retain and release, so the counts balance even if callbacks change
    // _objects.
    const std::vector<Physics3DObject*> objects = _objects;
    for (Physics3DObject* object : objects) object->retain();
    auto inWorld = [this](Physics3DObject* object) {
        return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
    };
    // The world is searched only once a callback has taken something out of it.
    const std::uint64_t removalsBefore = _removals;
    for (const Contact& contact : contacts) {
        // Say the contacts are A-B and A-C, and a callback for A-B removes C: _removals has
        // changed, C is not found, and A-C is skipped. With no removal the searches are not made
        // at all.
        if (_removals != removalsBefore && (!inWorld(contact.a) || !inWorld(contact.b))) continue;
        if (contact.a->getCollisionCallback()) contact.a->getCollisionCallback()(contact.info);
        if (contact.b->getCollisionCallback()) contact.b->getCollisionCallback()(contact.info);
    }
    for (Physics3DObject* object : objects) object->release();
}

// Each collider hears which objects came and went. The objects are kept alive while the
// callbacks run, since a callback may remove any of them from the world.
void Physics3DWorld::triggerChecking()
{
    if (!_impl->hasGhostPairCallback) return;
    // A collider added by a callback is not in this copy and is first looked at in the next step.
    const std::vector<Physics3DObject*> objects = _objects;
    for (Physics3DObject* object : objects) object->retain();
    for (Physics3DObject* object : objects) {
        const bool stillHere = std::find(_objects.begin(), _objects.end(), object) != _objects.end();
        if (stillHere && object->getObjType() == Physics3DObject::PhysicsObjType::COLLIDER) {
            // The touching list is built afresh for each collider, after the callbacks of those
            // before it, so objects they removed no longer appear in it.
            static_cast<Physics3DCollider*>(object)->updateTouchingObjects(touchingObjectsOf(object));
        }
    }
    for (Physics3DObject* object : objects) object->release();
}

// The objects whose bounds overlap the collider's (its ghost's pair list) and whose contact
// manifold with it holds a point.
std::vector<Physics3DObject*> Physics3DWorld::touchingObjectsOf(Physics3DObject* collider) const
{
    std::vector<Physics3DObject*> touching;
    // The cast is unchecked: callers must pass an object whose type is COLLIDER.
    btGhostObject* ghost = static_cast<Physics3DCollider*>(collider)->getGhostObject();
    btOverlappingPairCache* pairs = _impl->world.getPairCache();
    btManifoldArray manifolds;
    for (int i = 0; i < ghost->getNumOverlappingObjects(); ++i) {
        btCollisionObject* other = ghost->getOverlappingObject(i);
        btBroadphasePair* pair = pairs->findPair(ghost->getBroadphaseHandle(), other->getBroadphaseHandle());
        // A pair has no algorithm until the narrow phase has handled it, and so no manifolds to
        // ask for.
        if (!pair || !pair->m_algorithm) continue;
        // getAllContactManifolds appends, so without this the last pair's contacts would count for
        // this one.
        manifolds.clear();
        pair->m_algorithm->getAllContactManifolds(manifolds);
        bool inContact = false;
        // Overlapping bounds are not enough. A sphere of radius 0.5 at (0.9, 0.9, 0) overlaps the
        // bounds of a box with half extents 0.5 at the origin, yet the nearest box edge is about
        // 0.57 from its centre, so there is no point and no touch.
        for (int m = 0; m < manifolds.size(); ++m) inContact = inContact || manifolds[m]->getNumContacts() > 0;
        Physics3DObject* object = objectOf(other);
        if (inContact && object) touching.push_back(object);
    }
    return touching;
}

void Physics3DWorld::setDebugDrawEnable(bool enabled)
{
    // The world's drawer pointer is itself the on/off state that isDebugDrawEnabled reads.
    _impl->world.setDebugDrawer(enabled ? &_impl->debugDrawer : nullptr);
}

bool Physics3DWorld::isDebugDrawEnabled() const { return _impl->world.getDebugDrawer() != nullptr; }

void Physics3DWorld::debugDraw(Renderer* renderer)
{
    if (!isDebugDrawEnabled()) return;
    DebugDraw3D& lines = _impl->debugDrawer.lines;
    // Last time's lines are dropped first, or they would pile up. debugDrawWorld then calls
    // drawLine for each line, so it has to run between begin and end, and the batch is drawn once
    // it is closed.
    lines.clear();
    lines.begin(DebugDraw3D::Primitive::Lines, 1.0f);
    _impl->world.debugDrawWorld();
    lines.end();
    lines.draw(renderer);
}

}  // namespace engine
