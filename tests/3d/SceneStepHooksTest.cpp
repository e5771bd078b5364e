#include <gtest/gtest.h>

#include "3d/NavMesh.h"
#include "3d/NavMeshAgent.h"
#include "3d/Physics3DComponent.h"
#include "3d/Physics3DObject.h"
#include "3d/Physics3DWorld.h"
#include "3d/SteppedSceneSupport.h"

namespace engine::test {
namespace {

using SceneStepHooks = SteppedSceneTest;

TEST_F(SceneStepHooks, a_body_falls_under_gravity_as_the_scene_steps_each_frame)
{
    Physics3DWorld* world = Physics3DWorld::create(Vec3(0, -9.8f, 0));
    scene->setPhysics3DWorld(world);
    Physics3DRigidBodyDes description;
    description.shape = Physics3DRigidBodyDes::Shape::Sphere;
    description.originalTransform.translate(0, 10, 0);
    Physics3DRigidBody* body = Physics3DRigidBody::create(description);
    Node* ball = Node::create();
    ball->setPosition3D(Vec3(0, 10, 0));
    scene->addChild(ball);
    Physics3DComponent* component = Physics3DComponent::create(body);
    component->setSyncFlag(Physics3DComponent::PhysicsSyncFlag::PHYSICS_TO_NODE);
    ball->addComponent(component);
    world->addPhysics3DComponent(component);

    frames(30);
    const float halfway = ball->getPosition3D().y;
    frames(30);
    // One second of free fall: about 4.9 units down, falling at about 9.8 units per second.
    EXPECT_LT(ball->getPosition3D().y, halfway);
    EXPECT_NEAR(ball->getPosition3D().y, 10.0f - 4.9f, 0.3f);
    EXPECT_NEAR(body->getLinearVelocity().y, -9.8f, 0.3f);

    // The debug view draws the body's outline in one more batch.
    world->setDebugDrawEnable(true);
    frames(1);
    EXPECT_GT(director->getRenderer()->getDrawnBatches(), 0);
    scene->setPhysics3DWorld(nullptr);
}

TEST_F(SceneStepHooks, a_path_over_the_navigation_mesh_turns_the_corner)
{
    NavMesh* mesh = lShapedFloor();
    ASSERT_NE(mesh, nullptr);
    std::vector<Vec3> path;
    ASSERT_TRUE(mesh->findPath(Vec3(2, 0, 2), Vec3(18, 0, 18), path));
    ASSERT_GE(path.size(), 3u);  // start, the inner corner, end
    EXPECT_NEAR(path.front().x, 2.0f, 0.5f);
    EXPECT_NEAR(path.back().x, 18.0f, 0.5f);
    EXPECT_NEAR(path.back().z, 18.0f, 0.5f);
    EXPECT_FALSE(mesh->findPath(Vec3(2, 0, 2), Vec3(2, 0, 18), path));  // off the floor
    EXPECT_EQ(NavMesh::create({{0, 0, 0}}, {0, 0, 5}), nullptr);     // index past the vertices
}

TEST_F(SceneStepHooks, an_agent_walks_toward_its_destination_as_the_scene_steps)
{
    NavMesh* mesh = lShapedFloor();
    ASSERT_NE(mesh, nullptr);
    scene->setNavMesh(mesh);
    mesh->setDebugDrawEnable(true);
    NavMeshAgent* agent = walkerOn(mesh, Vec3(2, 0, 2));
    ASSERT_NE(agent, nullptr);
    Node* walker = agent->getOwner();
    float lastCallbackTime = 0.0f;
    agent->move(Vec3(18, 0, 18), [&](NavMeshAgent*, float elapsed) { lastCallbackTime = elapsed; });

    const Vec3 target(18, 0, 18);
    frames(1);
    const float startDistance = walker->getPosition3D().distance(target);
    frames(120);
    EXPECT_LT(walker->getPosition3D().distance(target), startDistance - 3.0f);
    EXPECT_EQ(agent->getState(), 1);
    EXPECT_GT(lastCallbackTime, 1.5f);
    scene->setNavMesh(nullptr);
}

}  // namespace
}  // namespace engine::test
