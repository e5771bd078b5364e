#include <gtest/gtest.h>

#include "3d/Physics3DCollider.h"
#include "3d/Physics3DComponent.h"
#include "3d/Physics3DObject.h"
#include "3d/Physics3DWorld.h"
#include "3d/SteppedSceneSupport.h"

namespace engine::test {
namespace {

// A ball dropped from y = 10 onto a flat collider slab at y = 5, each tied to a node of the
// scene; the collider counts the enter and exit calls it hears.
class Physics3DColliderTest : public SteppedSceneTest {
protected:
    void build(bool isTrigger)
    {
        world = Physics3DWorld::create(Vec3(0, -9.8f, 0));
        scene->setPhysics3DWorld(world);

        Physics3DColliderDes slab;
        slab.isTrigger = isTrigger;
        slab.boxHalfExtents = Vec3(2.0f, 0.5f, 2.0f);
        collider = Physics3DCollider::create(slab);
        collider->setTriggerEnterCallback([this](Physics3DObject* other) {
            EXPECT_EQ(other, ball);
            ++entered;
        });
        collider->setTriggerExitCallback([this](Physics3DObject* other) {
            EXPECT_EQ(other, ball);
            ++left;
        });
        slabNode = attach(collider, Vec3(0, 5, 0), Physics3DComponent::PhysicsSyncFlag::NODE_TO_PHYSICS);

        Physics3DRigidBodyDes body;
        body.shape = Physics3DShapeDes::Shape::Sphere;
        body.originalTransform.translate(0, 10, 0);
        ball = Physics3DRigidBody::create(body);
        ballNode = attach(ball, Vec3(0, 10, 0), Physics3DComponent::PhysicsSyncFlag::PHYSICS_TO_NODE);
    }

    Node* attach(Physics3DObject* object, const Vec3& position, Physics3DComponent::PhysicsSyncFlag flag)
    {
        Node* node = Node::create();
        node->setPosition3D(position);
        scene->addChild(node);
        Physics3DComponent* component = Physics3DComponent::create(object);
        component->setSyncFlag(flag);
        node->addComponent(component);
        world->addPhysics3DComponent(component);
        return node;
    }

    // A world of the scene holding a static floor 10 units square whose top is at y = 0.5.
    Physics3DRigidBody* floorOfNewWorld()
    {
        world = Physics3DWorld::create(Vec3(0, -9.8f, 0));
        scene->setPhysics3DWorld(world);
        Physics3DRigidBodyDes floorShape;
        floorShape.mass = 0.0f;
        floorShape.boxHalfExtents = Vec3(5.0f, 0.5f, 5.0f);
        Physics3DRigidBody* floor = Physics3DRigidBody::create(floorShape);
        world->addPhysics3DObject(floor);
        return floor;
    }

    // A ball of the world resting on that floor at `x`.
    Physics3DRigidBody* ballOn(float x)
    {
        Physics3DRigidBodyDes ballShape;
        ballShape.shape = Physics3DShapeDes::Shape::Sphere;
        ballShape.originalTransform.translate(x, 1.0f, 0);
        Physics3DRigidBody* body = Physics3DRigidBody::create(ballShape);
        world->addPhysics3DObject(body);
        return body;
    }

    // The node of a crate (a unit box of mass 1) of the world above the floor's middle at
    // height `y`, tied to it both ways.
    Node* crateTiedAt(float y)
    {
        Physics3DRigidBodyDes crateShape;
        crateShape.originalTransform.translate(0, y, 0);
        return attach(Physics3DRigidBody::create(crateShape), Vec3(0, y, 0),
                      Physics3DComponent::PhysicsSyncFlag::NODE_AND_NODE);
    }

    void TearDown() override
    {
        if (scene) scene->setPhysics3DWorld(nullptr);
        SteppedSceneTest::TearDown();
    }

    Physics3DWorld* world = nullptr;
    Physics3DCollider* collider = nullptr;
    Physics3DRigidBody* ball = nullptr;
    Node* slabNode = nullptr;
    Node* ballNode = nullptr;
    int entered = 0;
    int left = 0;
};

TEST_F(Physics3DColliderTest, a_ball_falling_through_a_trigger_enters_and_leaves_it_once_each)
{
    build(true);
    frames(50);  // about 0.8 s of free fall: still above the slab
    EXPECT_EQ(entered, 0);
    EXPECT_TRUE(collider->getTouchingObjects().empty());

    frames(10);  // at one second its centre is in the slab
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(left, 0);

    frames(60);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(left, 1);
    EXPECT_TRUE(collider->getTouchingObjects().empty());
    EXPECT_LT(ballNode->getPosition3D().y, 4.0f);  // it passed through
}

TEST_F(Physics3DColliderTest, a_solid_collider_holds_the_ball_until_its_node_moves_it_away)
{
    build(false);
    frames(120);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(left, 0);
    EXPECT_NEAR(ballNode->getPosition3D().y, 6.0f, 0.1f);  // resting on the slab's top face
    ASSERT_EQ(collider->getTouchingObjects().size(), 1u);

    // The slab follows its node: slid aside, it drops the ball.
    slabNode->setPosition3D(Vec3(10, 5, 0));
    frames(30);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(left, 1);
    EXPECT_LT(ballNode->getPosition3D().y, 5.0f);
}

TEST_F(Physics3DColliderTest, an_object_removed_while_inside_is_forgotten_without_an_exit_call)
{
    build(true);
    frames(60);
    ASSERT_EQ(entered, 1);
    world->removePhysics3DObject(ball);
    EXPECT_TRUE(collider->getTouchingObjects().empty());
    frames(30);
    EXPECT_EQ(left, 0);
}

// A collider taken out of the world forgets what touched it, as the world makes its colliders
// forget an object it takes out: put back after the ball has gone, it hears no exit of a ball
// that left the world while it was out (and may have been freed since).
TEST_F(Physics3DColliderTest, a_collider_taken_out_of_the_world_forgets_what_touched_it)
{
    build(false);
    frames(120);
    ASSERT_EQ(entered, 1);
    world->removePhysics3DObject(collider);
    EXPECT_TRUE(collider->getTouchingObjects().empty());
    world->removePhysics3DObject(ball);
    world->addPhysics3DObject(collider);
    frames(2);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(entered, 1);
}

// A callback given to a body already in the world, after a step without any: the floor hears
// the ball resting on it.
TEST_F(Physics3DColliderTest, a_collision_callback_set_after_a_step_is_called)
{
    Physics3DRigidBody* floor = floorOfNewWorld();
    ballOn(0.0f);
    frames(2);
    int calls = 0;
    floor->setCollisionCallback([&](const Physics3DCollisionInfo&) { ++calls; });
    frames(2);
    EXPECT_GT(calls, 0);
}

// A body tied to its node both ways (the component's default): the node places the body before
// each step and the falling body moves the node after it.
TEST_F(Physics3DColliderTest, a_body_tied_to_its_node_both_ways_falls)
{
    floorOfNewWorld();  // stepped here directly, without drawing
    Node* crateNode = crateTiedAt(5.0f);
    for (int step = 0; step < 30; ++step) world->stepSimulate(1.0f / 60.0f);
    EXPECT_NEAR(crateNode->getPosition3D().y, 5.0f - 0.5f * 9.8f * 0.25f, 0.2f);  // half a second of fall
}

// A crate that has come to rest (and fallen asleep) lifted by its node falls again once let go.
TEST_F(Physics3DColliderTest, a_resting_body_lifted_by_its_node_falls_again)
{
    floorOfNewWorld();  // stepped here directly, without drawing
    Node* crateNode = crateTiedAt(1.0f);
    for (int step = 0; step < 180; ++step) world->stepSimulate(1.0f / 60.0f);  // asleep after 2 s at rest
    ASSERT_NEAR(crateNode->getPosition3D().y, 1.0f, 0.05f);

    crateNode->setPosition3D(Vec3(0, 5, 0));
    for (int step = 0; step < 30; ++step) world->stepSimulate(1.0f / 60.0f);
    EXPECT_LT(crateNode->getPosition3D().y, 4.0f);
}

// The scene's world replaced by a new one: the collider put into the new world hears no exit
// of the ball it touched in the old one.
TEST_F(Physics3DColliderTest, a_collider_moved_to_a_new_world_forgets_what_touched_it_in_the_old_one)
{
    build(false);
    frames(120);
    ASSERT_EQ(entered, 1);
    world = Physics3DWorld::create(Vec3(0, -9.8f, 0));
    scene->setPhysics3DWorld(world);  // the old world goes
    world->addPhysics3DObject(collider);
    EXPECT_TRUE(collider->getTouchingObjects().empty());
    frames(2);
    EXPECT_EQ(left, 0);
}

// A goal that swallows the ball on contact: the ball rests on a static floor, both held by the
// world alone, and either body's collision callback removes the ball. Both callbacks of the
// contact still run, whichever body Bullet lists first, and the ball hits nothing once it has
// left the world.
TEST_F(Physics3DColliderTest, a_collision_callback_may_remove_the_ball_it_hit_from_the_world)
{
    Physics3DRigidBody* floor = floorOfNewWorld();
    ball = ballOn(0.0f);

    int floorCalls = 0;
    int ballCalls = 0;
    floor->setCollisionCallback([&](const Physics3DCollisionInfo&) {
        ++floorCalls;
        world->removePhysics3DObject(ball);
    });
    ball->setCollisionCallback([&](const Physics3DCollisionInfo&) {
        ++ballCalls;
        world->removePhysics3DObject(ball);
        ++ballCalls;  // the callback goes on after the removal
    });
    frames(30);
    EXPECT_EQ(floorCalls, 1);
    EXPECT_EQ(ballCalls, 2);
}

// Balls on the floor together, each taken out of the world by the floor's callback as it
// hears of it: each removal frees that ball's contacts and reorders the world's list of them,
// and every ball must still be heard in the step it touched.
TEST_F(Physics3DColliderTest, a_collision_callback_removing_objects_hears_every_contact_of_the_step)
{
    Physics3DRigidBody* floor = floorOfNewWorld();
    for (float x : {-3.0f, 0.0f, 3.0f}) ballOn(x);

    int frame = 0;
    std::vector<int> heardAt;
    floor->setCollisionCallback([&](const Physics3DCollisionInfo& info) {
        EXPECT_TRUE(info.objA == floor || info.objB == floor);
        heardAt.push_back(frame);
        world->removePhysics3DObject(info.objA == floor ? info.objB : info.objA);
    });
    for (frame = 0; frame < 10 && heardAt.empty(); ++frame) frames(1);
    frames(1);
    EXPECT_EQ(heardAt, std::vector<int>(3, heardAt.empty() ? -1 : heardAt.front()));
}

}  // namespace
}  // namespace engine::test
