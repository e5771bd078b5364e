#pragma once

#include <functional>
#include <vector>

#include "3d/Physics3DObject.h"

class btGhostObject;

namespace engine {

/// How a collider is made: its shape and whether bodies pass through it (a trigger) or bounce
/// off it as off a static body.
struct Physics3DColliderDes : Physics3DShapeDes {
    bool isTrigger = true;
};

/// A region of a physics world over a Bullet ghost object. After each step it tells which
/// objects began and which stopped touching it, once per change.
class Physics3DCollider : public Physics3DObject {
public:
    using TriggerCallback = std::function<void(Physics3DObject* other)>;

    /// A collider as described; autoreleased.
    static Physics3DCollider* create(const Physics3DColliderDes& description);
    ~Physics3DCollider() override;

    PhysicsObjType getObjType() const override { return PhysicsObjType::COLLIDER; }
    Mat4 getWorldTransform() const override;
    void setWorldTransform(const Mat4& transform) override;
    btCollisionObject* getCollisionObject() const override;
    btGhostObject* getGhostObject() const { return _ghost; }

    /// Whether bodies pass through (true) or are stopped by the collider.
    bool isTrigger() const;
    void setTrigger(bool trigger);

    /// Called after the step in which `other` began touching the collider.
    void setTriggerEnterCallback(TriggerCallback callback) { _onEnter = std::move(callback); }
    /// Called after the step in which `other` stopped touching the collider.
    void setTriggerExitCallback(TriggerCallback callback) { _onExit = std::move(callback); }

    /// The objects touching the collider after the last step.
    const std::vector<Physics3DObject*>& getTouchingObjects() const { return _touching; }
    /// Takes the objects touching it now and calls the callbacks for those that came and went
    /// (called by the world after each step).
    void updateTouchingObjects(const std::vector<Physics3DObject*>& touching);
    /// Forgets `object` without a callback (called by the world when the object leaves it).
    void forgetTouchingObject(Physics3DObject* object);

private:
    Physics3DCollider() = default;
    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
    bool init(const Physics3DColliderDes& description);

    btCollisionShape* _shape = nullptr;  // owned
    btGhostObject* _ghost = nullptr;     // owned
    std::vector<Physics3DObject*> _touching;  // not retained: the world forgets removed objects
    TriggerCallback _onEnter;
    TriggerCallback _onExit;
};

}  // namespace engine
