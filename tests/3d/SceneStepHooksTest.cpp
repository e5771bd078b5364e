/*
 * Runs scenes whose frames step a physics world and a navigation mesh, then checks what reached
 * the nodes, the callbacks and the pixels. A test builds a world or mesh, hands it to the scene,
 * runs a number of frames and reads the result back; path queries and refused builds need no
 * frames. The world or mesh has to be set on the scene before the frames that are to step it, and
 * it is detached by a test, by one of its own callbacks or in TearDown. The parameterised part
 * draws a debug view through one of two cameras and counts lit pixels on the screen and in a frame
 * buffer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "3d/NavMesh.h"
#include "3d/NavMeshAgent.h"
#include "3d/Physics3DComponent.h"
#include "3d/Physics3DObject.h"
#include "3d/Physics3DWorld.h"
#include "3d/SteppedSceneSupport.h"
#include "renderer/FrameBuffer.h"
#include "renderer/RenderTargetRenderBuffer.h"
#include "scene/Camera.h"
#include "scene/CameraBackgroundBrush.h"

namespace engine::test {
namespace {

using SceneStepHooks = SteppedSceneTest;

TEST_F(SceneStepHooks, a_body_falls_under_gravity_as_the_scene_steps_each_frame)
{
    Physics3DWorld* world = Physics3DWorld::create(Vec3(0, -9.8f, 0));
    scene->setPhysics3DWorld(world);
    Physics3DRigidBodyDes description;
    description.shape = Physics3DRigidBodyDes::Shape::Sphere;
    // The body gets its own start height because the sync below runs from body to node: the node's
    // position does not place the body.
    description.originalTransform.translate(0, 10, 0);
    Physics3DRigidBody* body = Physics3DRigidBody::create(description);
    Node* ball = Node::create();
    ball->setPosition3D(Vec3(0, 10, 0));
    scene->addChild(ball);
    Physics3DComponent* component = Physics3DComponent::create(body);
    component->setSyncFlag(Physics3DComponent::PhysicsSyncFlag::PHYSICS_TO_NODE);
    ball->addComponent(component);
    world->addPhysics3DComponent(component);

    // Half a second first: about 1.2 units fallen, so y is near 8.8. The next half second adds
    // about 3.7, which is why the two readings differ clearly.
    frames(30);
    const float halfway = ball->getPosition3D().y;
    frames(30);
    // One second of free fall: about 4.9 units down, falling at about 9.8 units per second.
    EXPECT_LT(ball->getPosition3D().y, halfway);
    // Stepping moves the body slightly further than the exact 4.9: 60 steps of 1/60 s, velocity
    // updated before position, give 9.8 * 1830 / 3600 = 4.98. The tolerance of 0.3 covers that.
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
    // The straight line between these points leaves the L, so a path of two points would mean the
    // corner was cut.
    ASSERT_TRUE(mesh->findPath(Vec3(2, 0, 2), Vec3(18, 0, 18), path));
    ASSERT_GE(path.size(), 3u);  // start, the inner corner, end
    EXPECT_NEAR(path.front().x, 2.0f, 0.5f);
    EXPECT_NEAR(path.back().x, 18.0f, 0.5f);
    EXPECT_NEAR(path.back().z, 18.0f, 0.5f);
    EXPECT_FALSE(mesh->findPath(Vec3(2, 0, 2), Vec3(2, 0, 18), path));  // off the floor
    EXPECT_EQ(NavMesh::create({{0, 0, 0}}, {0, 0, 5}), nullptr);     // index past the vertices
}

TEST_F(SceneStepHooks, geometry_or_cells_that_give_no_countable_grid_build_no_navigation_mesh)
{
    const float infinity = std::numeric_limits<float>::infinity();
    // Each row spoils one value and keeps the others usable, so a mesh that does get built points
    // at that value. For the wide floor, 1e30 / 0.3 is about 3.3e30 cells, far beyond what an int
    // can count.
    const struct {
        const char* what;
        std::vector<Vec3> vertices;
        float cellSize;
        float cellHeight;
    } cases[] = {
        {"a corner at infinity", {{0, 0, 0}, {infinity, 0, 0}, {10, 0, 10}}, 0.3f, 0.2f},
        {"a corner not a number", {{0, 0, 0}, {std::nanf(""), 0, 0}, {10, 0, 10}}, 0.3f, 0.2f},
        {"a floor 1e30 wide", {{0, 0, 0}, {1e30f, 0, 0}, {1e30f, 0, 1e30f}}, 0.3f, 0.2f},
        {"cells of no width", {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, 0.0f, 0.2f},
        {"cells of no height", {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, 0.3f, 0.0f},
    };
    for (const auto& c : cases) {
        NavMeshBuildSettings settings;
        settings.cellSize = c.cellSize;
        settings.cellHeight = c.cellHeight;
        // The order 0, 2, 1 turns the triangle's face up: for the 10-unit one, (10, 0, 10) x (10,
        // 0, 0) = (0, 100, 0). Facing is therefore not what gets the zero-sized cells refused.
        EXPECT_EQ(NavMesh::create(c.vertices, {0, 2, 1}, settings), nullptr) << c.what;
    }
}

// A game that drops its physics world or navigation mesh from the scene inside one of their
// callbacks (the ball reached the goal, the walker arrived): the step that called it ends safely.
TEST_F(SceneStepHooks, a_world_or_mesh_dropped_by_its_own_callback_finishes_its_step)
{
    Physics3DWorld* world = Physics3DWorld::create(Vec3(0, -9.8f, 0));
    scene->setPhysics3DWorld(world);
    Physics3DRigidBodyDes floorShape;
    floorShape.mass = 0.0f;
    Physics3DRigidBody* floor = Physics3DRigidBody::create(floorShape);
    world->addPhysics3DObject(floor);
    Physics3DRigidBodyDes ballShape;
    ballShape.shape = Physics3DRigidBodyDes::Shape::Sphere;
    ballShape.originalTransform.translate(0, 1.0f, 0);
    world->addPhysics3DObject(Physics3DRigidBody::create(ballShape));
    int contacts = 0;
    // The ball starts in touch with the floor, so this runs early in the ten frames, while the
    // world is still inside its step. Once detached, the world is stepped no more and the count
    // stays at 1.
    floor->setCollisionCallback([&](const Physics3DCollisionInfo&) {
        ++contacts;
        scene->setPhysics3DWorld(nullptr);
    });

    NavMesh* mesh = lShapedFloor();
    ASSERT_NE(mesh, nullptr);
    scene->setNavMesh(mesh);
    NavMeshAgent* agent = walkerOn(mesh, Vec3(2, 0, 2));
    ASSERT_NE(agent, nullptr);
    int moves = 0;
    // An agent's callback comes once a frame while its mesh is stepped, so a mesh that stayed on
    // the scene would count well past 1 in ten frames.
    agent->move(Vec3(14, 0, 2), [&](NavMeshAgent*, float) {
        ++moves;
        scene->setNavMesh(nullptr);
    });

    frames(10);
    EXPECT_EQ(contacts, 1);
    EXPECT_EQ(moves, 1);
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
    // The distance is measured straight to the target while the route bends, so it shrinks more
    // slowly than the agent walks: going 4 units along x from (2, 2) to (6, 2) only takes it from
    // 22.6 to 20.
    EXPECT_LT(walker->getPosition3D().distance(target), startDistance - 3.0f);
    EXPECT_EQ(agent->getState(), 1);
    // The callback's time adds up over the walk: 121 frames make about 2 s, whereas a single
    // frame's share would be about 0.017.
    EXPECT_GT(lastCallbackTime, 1.5f);
    // The callback writes to a local by reference, so the mesh must not be stepped after this test
    // returns.
    scene->setNavMesh(nullptr);
}

struct DebugViewCase {
    bool physics;          // the physics world's view, else the navigation mesh's
    bool offscreenCamera;  // shown by a camera drawing into the right half of a frame buffer
};

/// Lit pixels in a block of the bound frame buffer.
int litPixels(int x, int y, int width, int height)
{
    const std::vector<std::uint8_t> pixels = readPixels(x, y, width, height);
    int lit = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        // Alpha is left out because cleared black pixels are opaque and would otherwise count as
        // lit.
        if (pixels[i] || pixels[i + 1] || pixels[i + 2]) ++lit;
    }
    return lit;
}

class SceneDebugViews : public SteppedSceneTest, public ::testing::WithParamInterface<DebugViewCase> {
protected:
    void TearDown() override
    {
        // Detaching here also covers a test body that a failed ASSERT left early; whichever of the
        // two was not set is simply null already.
        if (scene) {
            scene->setPhysics3DWorld(nullptr);
            scene->setNavMesh(nullptr);
        }
        SteppedSceneTest::TearDown();
    }
};

TEST_P(SceneDebugViews, a_debug_view_is_drawn_only_by_its_camera_into_that_camera_s_viewport)
{
    using experimental::FrameBuffer;
    const DebugViewCase& c = GetParam();
    FrameBuffer* buffer = FrameBuffer::create(1, kSize, kSize);
    ASSERT_NE(buffer, nullptr);
    buffer->attachRenderTarget(experimental::RenderTargetRenderBuffer::create(kSize, kSize));
    buffer->setClearColor(Color4F(0, 0, 0, 1));
    Camera* offscreen = Camera::create();
    offscreen->setCameraFlag(CameraFlag::USER1);
    offscreen->setFrameBufferObject(buffer);
    offscreen->setViewport(experimental::Viewport(0.5f, 0.0f, 0.5f, 1.0f));
    scene->addChild(offscreen);
    // Both cameras look straight down at the corridor of the floor from 7 units up.
    for (Camera* camera : {scene->getDefaultCamera(), offscreen}) {
        camera->initPerspective(60.0f, 1.0f, 0.5f, 100.0f);
        camera->setPosition3D(Vec3(6, 7, 2.01f));
        // The view runs straight down, so the up vector has to lie in the floor plane; the y axis
        // would be parallel to the view.
        camera->lookAt(Vec3(6, 0, 2), Vec3(0, 0, -1));
        // With both backgrounds black, lit pixels can be put down to the debug view.
        camera->setBackgroundBrush(CameraBackgroundBrush::createColorBrush(Color4F(0, 0, 0, 1), 1.0f));
    }
    Camera* debugCamera = c.offscreenCamera ? offscreen : nullptr;  // null: the default camera
    if (c.physics) {
        Physics3DWorld* world = Physics3DWorld::create(Vec3(0, -9.8f, 0));
        scene->setPhysics3DWorld(world);
        Physics3DRigidBodyDes slab;
        // Mass 0 keeps the slab static, so it stays in view: it spans x 4 to 8, and the cameras
        // see about 4 units to either side of x = 6 at floor level.
        slab.mass = 0.0f;
        slab.boxHalfExtents = Vec3(2.0f, 0.5f, 1.5f);
        slab.originalTransform.translate(6, 0, 2);
        world->addPhysics3DObject(Physics3DRigidBody::create(slab));
        world->setDebugDrawEnable(true);
        scene->setPhysics3DDebugCamera(debugCamera);
    } else {
        NavMesh* mesh = lShapedFloor();
        ASSERT_NE(mesh, nullptr);
        scene->setNavMesh(mesh);
        mesh->setDebugDrawEnable(true);
        scene->setNavMeshDebugCamera(debugCamera);
    }
    frames(2);

    // The screen is read before the frame buffer is bound, since litPixels reads whichever buffer
    // is bound at the time.
    const int onScreen = litPixels(0, 0, kSize, kSize);
    ASSERT_TRUE(buffer->applyFBO());
    const int bufferLeft = litPixels(0, 0, kSize / 2, kSize);
    const int bufferRight = litPixels(kSize / 2, 0, kSize / 2, kSize);
    // Binds the default buffer again so that later drawing and reading go to the screen.
    FrameBuffer::applyDefaultFBO();
    if (c.offscreenCamera) {
        EXPECT_EQ(onScreen, 0);
        EXPECT_GT(bufferRight, 20);
    } else {
        EXPECT_GT(onScreen, 20);
        EXPECT_EQ(bufferRight, 0);
    }
    // Holds in both cases: the offscreen camera's viewport starts at half the width, and the
    // default camera does not draw into this buffer.
    EXPECT_EQ(bufferLeft, 0) << "outside the camera's viewport";
}

INSTANTIATE_TEST_SUITE_P(PhysicsAndNavigation, SceneDebugViews,
                         ::testing::Values(DebugViewCase{true, false}, DebugViewCase{true, true},
                                           DebugViewCase{false, false}, DebugViewCase{false, true}));

}  // namespace
}  // namespace engine::test
