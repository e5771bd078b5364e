#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "math/Vec3.h"
#include "scene/SceneStepHook.h"

class btDiscreteDynamicsWorld;

namespace engine {

class Physics3DComponent;
class Physics3DObject;

/// A Bullet dynamics world that a scene steps once per frame (Scene::setPhysics3DWorld).
/// Components tie its objects to nodes; its debug drawing shows every body's outline.
class Physics3DWorld : public SceneStepHook {
public:
    /// A world with `gravity`; autoreleased.
    static Physics3DWorld* create(const Vec3& gravity = Vec3(0.0f, -9.8f, 0.0f));
    ~Physics3DWorld() override;

    /// Adds an object (retained) to the simulation.
    void addPhysics3DObject(Physics3DObject* object);
    /// Removes an object from the simulation.
    void removePhysics3DObject(Physics3DObject* object);
    /// Components synchronised before and after every step (retained).
    void addPhysics3DComponent(Physics3DComponent* component);
    void removePhysics3DComponent(Physics3DComponent* component);

    /// Components' node-to-physics sync, at most 3 sub-steps of 1/60 s, physics-to-node sync,
    /// then the collision callbacks and the colliders' enter and exit callbacks.
    void stepSimulate(float deltaTime);
    void step(float deltaTime) override { stepSimulate(deltaTime); }

    void setDebugDrawEnable(bool enabled);
    bool isDebugDrawEnabled() const override;
    void debugDraw(Renderer* renderer) override;

private:
    struct Impl;
    Physics3DWorld();
    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
    bool init(const Vec3& gravity);
    void setGhostPairCallback();
    bool needCollisionChecking();
    void collisionChecking();
    void triggerChecking();
    std::vector<Physics3DObject*> touchingObjectsOf(Physics3DObject* collider) const;
    Physics3DObject* objectOf(const void* collisionObject) const;

    std::vector<Physics3DObject*> _objects;           // retained
    std::vector<Physics3DComponent*> _components;     // retained
    bool _collisionCheckingFlag = false;
    bool _needCollisionChecking = false;
    bool _needGhostPairCallbackChecking = false;
    std::uint64_t _removals = 0;  // objects taken out of the world so far
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
