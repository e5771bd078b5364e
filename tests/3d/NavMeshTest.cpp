#include <gtest/gtest.h>

#include <algorithm>

#include "3d/NavMesh.h"
#include "3d/NavMeshAgent.h"
#include "3d/NavMeshObstacle.h"
#include "3d/SteppedSceneSupport.h"

namespace engine::test {
namespace {

class NavMeshTest : public SteppedSceneTest {
protected:
    void TearDown() override
    {
        if (scene) scene->setNavMesh(nullptr);
        SteppedSceneTest::TearDown();
    }

    NavMesh* useMesh(NavMesh* mesh)
    {
        if (mesh) scene->setNavMesh(mesh);
        return mesh;
    }

    // How far the path from `start` to `end` strays from z = `line` at most.
    static float widestStray(const std::vector<Vec3>& path, float line)
    {
        float widest = 0.0f;
        for (const Vec3& point : path) widest = std::max(widest, std::abs(point.z - line));
        return widest;
    }
};

TEST_F(NavMeshTest, an_obstacle_on_the_floor_bends_the_path_around_it_until_it_moves_or_goes)
{
    NavMesh* mesh = useMesh(lShapedFloor());
    ASSERT_NE(mesh, nullptr);
    const Vec3 start(2, 0, 2);
    const Vec3 end(14, 0, 2);
    std::vector<Vec3> path;
    ASSERT_TRUE(mesh->findPath(start, end, path));
    ASSERT_EQ(path.size(), 2u);  // straight along the corridor

    Node* post = Node::create();
    post->setPosition3D(Vec3(8, 0, 1.5f));
    scene->addChild(post);
    NavMeshObstacle* obstacle = NavMeshObstacle::create(0.8f, 2.0f);
    post->addComponent(obstacle);
    ASSERT_TRUE(mesh->addNavMeshObstacle(obstacle));
    frames(2);
    ASSERT_TRUE(mesh->findPath(start, end, path));
    EXPECT_GE(path.size(), 3u);
    EXPECT_GT(widestStray(path, 2.0f), 0.3f);  // around the post's far side

    // Moved along x alone to the corner, out of the way; then back.
    post->setPosition3D(Vec3(18, 0, 1.5f));
    frames(2);
    ASSERT_TRUE(mesh->findPath(start, end, path));
    EXPECT_EQ(path.size(), 2u);
    post->setPosition3D(Vec3(8, 0, 1.5f));
    frames(2);
    ASSERT_TRUE(mesh->findPath(start, end, path));
    EXPECT_GE(path.size(), 3u);

    mesh->removeNavMeshObstacle(obstacle);
    frames(2);
    ASSERT_TRUE(mesh->findPath(start, end, path));
    EXPECT_EQ(path.size(), 2u);
    EXPECT_EQ(NavMeshObstacle::create(0.0f, 2.0f), nullptr);
    EXPECT_FALSE(mesh->addNavMeshObstacle(NavMeshObstacle::create(1.0f, 2.0f)));  // on no node
}

TEST_F(NavMeshTest, an_off_mesh_connection_carries_a_path_across_a_gap)
{
    // Two square platforms with a 2-unit gap between them along x.
    const std::vector<Vec3> vertices = {{0, 0, 0},  {8, 0, 0},  {8, 0, 8},  {0, 0, 8},
                                        {10, 0, 0}, {18, 0, 0}, {18, 0, 8}, {10, 0, 8}};
    const std::vector<int> indices = {0, 3, 2, 0, 2, 1, 4, 7, 6, 4, 6, 5};
    NavMesh* mesh = useMesh(NavMesh::create(vertices, indices));
    ASSERT_NE(mesh, nullptr);
    std::vector<Vec3> path;
    EXPECT_FALSE(mesh->findPath(Vec3(2, 0, 4), Vec3(16, 0, 4), path));

    struct Refused {
        const char* why;
        Vec3 start;
        float radius;
    };
    for (const Refused& refused : {Refused{"no reach", Vec3(7, 0, 4), 0.0f},
                                   Refused{"starts off every tile", Vec3(-5, 0, 4), 0.5f}}) {
        EXPECT_FALSE(mesh->addOffMeshConnection(refused.start, Vec3(11, 0, 4), refused.radius, true)) << refused.why;
    }
    EXPECT_EQ(mesh->getOffMeshConnectionCount(), 0);

    ASSERT_TRUE(mesh->addOffMeshConnection(Vec3(7, 0, 4), Vec3(11, 0, 4), 0.5f, true));
    ASSERT_TRUE(mesh->findPath(Vec3(2, 0, 4), Vec3(16, 0, 4), path));
    auto passes = [&](const Vec3& point) {
        return std::any_of(path.begin(), path.end(), [&](const Vec3& p) { return p.distance(point) < 0.5f; });
    };
    EXPECT_TRUE(passes(Vec3(7, 0, 4)));
    EXPECT_TRUE(passes(Vec3(11, 0, 4)));
    // Both ways.
    ASSERT_TRUE(mesh->findPath(Vec3(16, 0, 4), Vec3(2, 0, 4), path));
}

TEST_F(NavMeshTest, an_auto_oriented_agent_faces_the_way_it_walks)
{
    NavMesh* mesh = useMesh(lShapedFloor());
    ASSERT_NE(mesh, nullptr);
    mesh->setDebugDrawEnable(true);
    mesh->addOffMeshConnection(Vec3(2, 0, 1), Vec3(2, 0, 3), 0.5f, false);
    NavMeshAgent* agent = walkerOn(mesh, Vec3(2, 0, 2));
    ASSERT_NE(agent, nullptr);
    Node* walker = agent->getOwner();
    agent->setAutoOrientation(true);
    agent->move(Vec3(14, 0, 2));

    frames(60);
    const Vec3 facing = walker->getRotationQuat() * agent->getOrientationRefAxes();
    EXPECT_NEAR(facing.x, 1.0f, 0.05f);  // +z turned toward +x
    EXPECT_NEAR(facing.z, 0.0f, 0.2f);
    EXPECT_GT(director->getRenderer()->getDrawnBatches(), 0);

    // Turned the other way, it faces back.
    agent->move(Vec3(2, 0, 2));
    frames(60);
    const Vec3 back = walker->getRotationQuat() * agent->getOrientationRefAxes();
    EXPECT_NEAR(back.x, -1.0f, 0.05f);
}

}  // namespace
}  // namespace engine::test
