#pragma once

#include <functional>
#include <vector>

#include "base/Ref.h"
#include "math/Mat4.h"
#include "math/Vec3.h"

class btCollisionObject;
class btRigidBody;
class btCollisionShape;

namespace engine {

class Physics3DObject;

/// What two objects touching in a physics step report to their collision callbacks.
struct Physics3DCollisionInfo {
    struct CollisionPoint {
        Vec3 localPositionOnA;
        Vec3 worldPositionOnA;
        Vec3 localPositionOnB;
        Vec3 worldPositionOnB;
        Vec3 worldNormalOnB;
    };
    Physics3DObject* objA = nullptr;
    Physics3DObject* objB = nullptr;
    std::vector<CollisionPoint> collisionPointList;
};

/// A body of a 3D physics world.
class Physics3DObject : public Ref {
public:
    enum class PhysicsObjType { UNKNOWN = 0, RIGID_BODY = 1, COLLIDER = 2 };
    using CollisionCallbackFunc = std::function<void(const Physics3DCollisionInfo&)>;

    virtual PhysicsObjType getObjType() const = 0;
    /// The body's world transform.
    virtual Mat4 getWorldTransform() const = 0;
    /// Moves the body to `transform` (rotation and translation only).
    virtual void setWorldTransform(const Mat4& transform) = 0;
    /// The Bullet object the world simulates (a rigid body or a ghost object).
    virtual btCollisionObject* getCollisionObject() const = 0;
    /// Called after a step in which the body touched another (empty: not called).
    void setCollisionCallback(CollisionCallbackFunc callback) { _collisionCallback = std::move(callback); }
    const CollisionCallbackFunc& getCollisionCallback() const { return _collisionCallback; }

private:
    CollisionCallbackFunc _collisionCallback;
};

/// The shape of a body and where it starts.
struct Physics3DShapeDes {
    enum class Shape { Box, Sphere };
    Shape shape = Shape::Box;
    Vec3 boxHalfExtents{0.5f, 0.5f, 0.5f};
    float sphereRadius = 0.5f;
    Mat4 originalTransform;  ///< the body's starting world transform
};

/// How a rigid body is made: its shape and its mass (0: static).
struct Physics3DRigidBodyDes : Physics3DShapeDes {
    float mass = 1.0f;
};

/// A rigid body over a Bullet rigid body.
class Physics3DRigidBody : public Physics3DObject {
public:
    /// A body as described; autoreleased.
    static Physics3DRigidBody* create(const Physics3DRigidBodyDes& description);
    ~Physics3DRigidBody() override;

    PhysicsObjType getObjType() const override { return PhysicsObjType::RIGID_BODY; }
    Mat4 getWorldTransform() const override;
    /// Moves the body (through its motion state, as a step would read it back).
    void setWorldTransform(const Mat4& transform) override;
    btCollisionObject* getCollisionObject() const override;
    /// The body's linear velocity.
    Vec3 getLinearVelocity() const;

    btRigidBody* getRigidBody() const { return _body; }

private:
    Physics3DRigidBody() = default;
    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
    bool init(const Physics3DRigidBodyDes& description);

    btCollisionShape* _shape = nullptr;  // owned
    btRigidBody* _body = nullptr;        // owned, with its motion state
};

}  // namespace engine
