#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "3d/NavMesh.h"
#include "3d/NavMeshAgent.h"
#include "3d/NavMeshObstacle.h"
#include "3d/SteppedSceneSupport.h"
#include "scene/Camera.h"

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

    // A post of radius 0.8 and height 2 in the corridor along x, by default on the straight way
    // from (2, 0, 2) to (14, 0, 2); null when the mesh refuses it.
    NavMeshObstacle* postOn(NavMesh* mesh, const Vec3& at = Vec3(8, 0, 1.5f))
    {
        Node* post = Node::create();
        post->setPosition3D(at);
        scene->addChild(post);
        NavMeshObstacle* obstacle = NavMeshObstacle::create(0.8f, 2.0f);
        post->addComponent(obstacle);
        return mesh->addNavMeshObstacle(obstacle) ? obstacle : nullptr;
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

    NavMeshObstacle* obstacle = postOn(mesh);
    ASSERT_NE(obstacle, nullptr);
    Node* post = obstacle->getOwner();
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

// With tiles 2.4 units wide each post straddles four of them, and the tile cache rebuilds one
// tile a call: a post must still block its whole place from the next update on, and posts
// moved every frame must stay in the cache.
TEST_F(NavMeshTest, posts_straddling_tiles_block_their_whole_place_at_each_update_while_they_move)
{
    NavMeshBuildSettings settings;
    settings.tileSize = 8;
    NavMesh* mesh = useMesh(lShapedFloor(settings));
    ASSERT_NE(mesh, nullptr);
    auto blocks = [&](const NavMeshObstacle* post) {
        const Vec3 at = post->getOwner()->getPosition3D();
        std::vector<Vec3> path;
        return !mesh->findPath(at - Vec3(2, 0, 0), at + Vec3(2, 0, 0), path) || path.size() > 2;
    };
    std::vector<NavMeshObstacle*> posts;
    for (float x : {4.8f, 9.6f, 14.4f}) {  // on tile corners
        posts.push_back(postOn(mesh, Vec3(x, 0, 2.4f)));
        ASSERT_NE(posts.back(), nullptr);
    }
    frames(1);
    for (const NavMeshObstacle* post : posts) EXPECT_TRUE(blocks(post)) << post->getOwner()->getPosition3D().x;

    for (int frame = 0; frame < 30; ++frame) {
        for (NavMeshObstacle* post : posts) {
            Node* node = post->getOwner();
            node->setPosition3D(node->getPosition3D() + Vec3(0.05f, 0, 0));
        }
        frames(1);
    }
    for (const NavMeshObstacle* post : posts) {
        EXPECT_TRUE(post->isInTileCache()) << post->getOwner()->getPosition3D().x;
        EXPECT_TRUE(blocks(post)) << post->getOwner()->getPosition3D().x;
    }
}

// Forty posts moved in the same frame make more changes (two each: out, and in again) than the
// tile cache queues between updates (64): every post must still stay in the cache.
TEST_F(NavMeshTest, forty_posts_moved_in_the_same_frame_all_stay_in_the_cache)
{
    NavMesh* mesh = useMesh(NavMesh::create({{0, 0, 0}, {40, 0, 0}, {40, 0, 40}, {0, 0, 40}}, {0, 3, 2, 0, 2, 1}));
    ASSERT_NE(mesh, nullptr);
    std::vector<NavMeshObstacle*> posts;
    for (int k = 0; k < 40; ++k) {
        posts.push_back(postOn(mesh, Vec3(3.0f + 4.5f * float(k % 8), 0, 3.0f + 7.0f * float(k / 8))));
        ASSERT_NE(posts.back(), nullptr) << k;
    }
    frames(1);
    for (int frame = 0; frame < 2; ++frame) {
        for (NavMeshObstacle* post : posts) {
            Node* node = post->getOwner();
            node->setPosition3D(node->getPosition3D() + Vec3(0.1f, 0, 0));
        }
        frames(1);
    }
    const auto kept = std::count_if(posts.begin(), posts.end(),
                                    [](const NavMeshObstacle* post) { return post->isInTileCache(); });
    EXPECT_EQ(kept, 40);
}

// A corridor 700 units long in tiles 2.4 units wide: its path crosses some 300 polygons, which
// the search finds; the whole path comes back.
TEST_F(NavMeshTest, a_path_across_hundreds_of_polygons_is_found)
{
    NavMeshBuildSettings settings;
    settings.tileSize = 8;
    NavMesh* mesh = NavMesh::create({{0, 0, 0}, {700, 0, 0}, {700, 0, 4}, {0, 0, 4}}, {0, 3, 2, 0, 2, 1}, settings);
    ASSERT_NE(mesh, nullptr);
    std::vector<Vec3> path;
    ASSERT_TRUE(mesh->findPath(Vec3(2, 0, 2), Vec3(698, 0, 2), path));
    EXPECT_NEAR(path.front().x, 2.0f, 0.5f);
    EXPECT_NEAR(path.back().x, 698.0f, 0.5f);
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
        Vec3 end;
        float radius;
    };
    const float nan = std::nanf("");
    for (const Refused& refused : {Refused{"no reach", Vec3(7, 0, 4), Vec3(11, 0, 4), 0.0f},
                                   Refused{"starts off every tile", Vec3(-5, 0, 4), Vec3(11, 0, 4), 0.5f},
                                   Refused{"starts far off every tile", Vec3(1e30f, 0, 4), Vec3(11, 0, 4), 0.5f},
                                   Refused{"starts nowhere", Vec3(nan, 0, 4), Vec3(11, 0, 4), 0.5f},
                                   Refused{"ends nowhere", Vec3(7, 0, 4), Vec3(nan, 0, 4), 0.5f}}) {
        EXPECT_FALSE(mesh->addOffMeshConnection(refused.start, refused.end, refused.radius, true)) << refused.why;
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

TEST_F(NavMeshTest, the_debug_view_shows_an_obstacle_in_its_state_colour_over_the_translucent_floor)
{
    NavMesh* mesh = useMesh(lShapedFloor());
    ASSERT_NE(mesh, nullptr);
    mesh->setDebugDrawEnable(true);
    ASSERT_NE(postOn(mesh), nullptr);
    // Looking straight down at the corridor from 7 units up.
    Camera* camera = scene->getDefaultCamera();
    camera->initPerspective(60.0f, 1.0f, 0.5f, 100.0f);
    camera->setPosition3D(Vec3(6, 7, 2.01f));
    camera->lookAt(Vec3(6, 0, 2), Vec3(0, 0, -1));
    frames(3);

    auto pixelAt = [&](const Vec3& world) {
        const Vec2 screen = camera->project(world);
        return readPixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
    };
    const Rgba top = pixelAt(Vec3(8, 2, 1.5f));  // processed: orange at three quarters
    EXPECT_GT(top[0], 150);
    EXPECT_GT(top[1], 100);
    EXPECT_LT(top[1], top[0]);
    EXPECT_LT(top[2], 40);
    const Rgba floor = pixelAt(Vec3(4, 0, 2.5f));  // walkable grey, half see-through
    EXPECT_EQ(floor[0], floor[2]);
    EXPECT_GT(floor[0], 20);
    EXPECT_LT(floor[0], 200);
    EXPECT_EQ(pixelAt(Vec3(6, 0, 5.5f)), (Rgba{0, 0, 0, 255}));  // off the floor
}

TEST_F(NavMeshTest, an_auto_oriented_agent_faces_the_way_it_walks)
{
    NavMesh* mesh = useMesh(lShapedFloor());
    ASSERT_NE(mesh, nullptr);
    mesh->setDebugDrawEnable(true);
    mesh->addOffMeshConnection(Vec3(2, 0, 1), Vec3(2, 0, 3), 0.5f, false);
    // Models facing +z, and one facing -x, which must turn right round to walk +x.
    struct Walker {
        Vec3 start;
        Vec3 facing;
        NavMeshAgent* agent;
    };
    std::vector<Walker> walkers = {{Vec3(2, 0, 1.5f), Vec3(0, 0, 1), nullptr},
                                   {Vec3(2, 0, 3), Vec3(-1, 0, 0), nullptr}};
    for (Walker& walker : walkers) {
        walker.agent = walkerOn(mesh, walker.start);
        ASSERT_NE(walker.agent, nullptr);
        walker.agent->setOrientationRefAxes(walker.facing);
        walker.agent->setAutoOrientation(true);
        walker.agent->move(Vec3(14, 0, walker.start.z));
    }
    auto facing = [](const Walker& walker) {
        return walker.agent->getOwner()->getRotationQuat() * walker.agent->getOrientationRefAxes();
    };

    frames(60);
    for (const Walker& walker : walkers) {
        EXPECT_NEAR(facing(walker).x, 1.0f, 0.05f) << walker.facing.x;
        EXPECT_NEAR(facing(walker).z, 0.0f, 0.2f) << walker.facing.x;
    }
    EXPECT_GT(director->getRenderer()->getDrawnBatches(), 0);

    // Sent back, they face back.
    for (const Walker& walker : walkers) walker.agent->move(walker.start);
    frames(60);
    for (const Walker& walker : walkers) EXPECT_NEAR(facing(walker).x, -1.0f, 0.05f) << walker.facing.x;
}

// Sent on toward a point far off the mesh, which no polygon is near, a walker stops where it
// is instead of going on to where it was sent before.
TEST_F(NavMeshTest, an_agent_sent_off_the_mesh_stops_instead_of_keeping_its_last_destination)
{
    NavMesh* mesh = useMesh(lShapedFloor());
    ASSERT_NE(mesh, nullptr);
    NavMeshAgent* agent = walkerOn(mesh, Vec3(2, 0, 2));
    ASSERT_NE(agent, nullptr);
    Node* walker = agent->getOwner();
    agent->move(Vec3(14, 0, 2));
    frames(40);
    const float reached = walker->getPosition3D().x;
    ASSERT_GT(reached, 2.5f);

    agent->move(Vec3(100, 0, 100));
    frames(60);
    EXPECT_LT(walker->getPosition3D().x, reached + 1.5f);
    EXPECT_LT(agent->getVelocity().length(), 0.1f);
}

// A move callback may take its own agent off the mesh (a walker that gives up) while the mesh
// walks its agents: every other agent still hears its own callback once a frame, and the
// removed one stays where it was.
TEST_F(NavMeshTest, a_move_callback_may_remove_its_own_agent_from_the_mesh)
{
    NavMesh* mesh = useMesh(lShapedFloor());
    ASSERT_NE(mesh, nullptr);
    std::vector<NavMeshAgent*> agents;
    for (float z : {1.0f, 2.0f, 3.0f}) {
        agents.push_back(walkerOn(mesh, Vec3(2, 0, z)));
        ASSERT_NE(agents.back(), nullptr);
    }
    std::vector<int> calls(agents.size(), 0);
    for (std::size_t i = 0; i < agents.size(); ++i) {
        agents[i]->move(Vec3(14, 0, agents[i]->getOwner()->getPosition3D().z), [&, i](NavMeshAgent* agent, float) {
            ++calls[i];
            if (i == 0) mesh->removeNavMeshAgent(agent);
        });
    }

    frames(10);
    ASSERT_EQ(calls[0], 1);
    const Vec3 whereItLeft = agents[0]->getOwner()->getPosition3D();
    frames(50);
    EXPECT_EQ(calls[0], 1);
    EXPECT_EQ(calls[1], calls[2]);
    EXPECT_EQ(agents[0]->getOwner()->getPosition3D(), whereItLeft);
    EXPECT_GT(agents[1]->getOwner()->getPosition3D().x, 4.0f);
}

}  // namespace
}  // namespace engine::test
