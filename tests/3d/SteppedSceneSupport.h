#pragma once

// A running test scene stepped frame by frame on a manual clock, with the floors the physics
// and navigation tests share.

#include <chrono>
#include <vector>

#include "3d/Model3DSceneSupport.h"
#include "3d/NavMesh.h"
#include "3d/NavMeshAgent.h"
#include "base/Clock.h"

namespace engine::test {

class SteppedSceneTest : public Model3DSceneTest {
protected:
    /// Draws `count` frames of 1/60 s each.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            clock.advanceSeconds(1.0 / 60.0);
            drawFrame();
        }
    }

    // An L-shaped floor at y = 0: a corridor along x (0..20 by 0..4) and one along z
    // (16..20 by 0..20), so a path between the far ends turns the corner.
    static NavMesh* lShapedFloor(const NavMeshBuildSettings& settings = NavMeshBuildSettings())
    {
        const std::vector<Vec3> vertices = {{0, 0, 0},  {20, 0, 0}, {20, 0, 4}, {0, 0, 4},
                                            {16, 0, 4}, {20, 0, 20}, {16, 0, 20}};
        const std::vector<int> indices = {0, 3, 2, 0, 2, 1, 4, 6, 5, 4, 5, 2};
        return NavMesh::create(vertices, indices, settings);
    }

    /// A node of the scene at `position` walking `mesh` as an agent with the usual parameters,
    /// the agent placing the node; null when the mesh refuses the agent.
    NavMeshAgent* walkerOn(NavMesh* mesh, const Vec3& position)
    {
        Node* walker = Node::create();
        walker->setPosition3D(position);
        scene->addChild(walker);
        NavMeshAgent* agent = NavMeshAgent::create(NavMeshAgent::Parameters());
        walker->addComponent(agent);
        if (!mesh->addNavMeshAgent(agent)) return nullptr;
        agent->setSyncFlag(NavMeshAgent::AGENT_TO_NODE);
        return agent;
    }

    ManualClock clock{std::chrono::steady_clock::now(), std::chrono::system_clock::now()};
    ScopedClock clockScope{clock};
};

}  // namespace engine::test
