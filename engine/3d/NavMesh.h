#pragma once

#include <memory>
#include <vector>

#include "math/Vec3.h"
#include "scene/SceneStepHook.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;

namespace engine {

class NavMeshAgent;

/// How a navigation mesh is built from walkable triangles (world units, y up).
struct NavMeshBuildSettings {
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
    float agentHeight = 2.0f;
    float agentRadius = 0.6f;
    float agentMaxClimb = 0.9f;
    float agentMaxSlope = 45.0f;  ///< degrees
    int maxAgents = 32;
};

/// A Recast/Detour navigation mesh with a crowd of agents, updated by its scene once per frame
/// after physics (Scene::setNavMesh): agents' pre-updates, the crowd step, post-updates.
class NavMesh : public SceneStepHook {
public:
    /// A mesh built from `vertices` and triangle `indices` (three per triangle); autoreleased,
    /// or null when the geometry gives no walkable surface (or indices name missing vertices).
    static NavMesh* create(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                           const NavMeshBuildSettings& settings = NavMeshBuildSettings());
    ~NavMesh() override;

    /// The corners of the straight path from `start` to `end` over the mesh into `points`;
    /// false when either end is off the mesh or no path exists.
    bool findPath(const Vec3& start, const Vec3& end, std::vector<Vec3>& points) const;

    /// Adds an agent (retained) at its owner's position; false when the crowd is full or the
    /// agent has no owner.
    bool addNavMeshAgent(NavMeshAgent* agent);
    void removeNavMeshAgent(NavMeshAgent* agent);

    /// The per-frame update (also reached through the scene as step).
    void update(float deltaTime);
    void step(float deltaTime) override { update(deltaTime); }

    void setDebugDrawEnable(bool enabled) { _debugDraw = enabled; }
    bool isDebugDrawEnabled() const override { return _debugDraw; }
    /// The mesh, its closed list and the agents as coloured lines and triangles.
    void debugDraw(Renderer* renderer) override;

    dtCrowd* getCrowd() const { return _crowd; }
    dtNavMeshQuery* getQuery() const { return _query; }

private:
    struct DebugDrawer;
    NavMesh();
    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
    bool init(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
              const NavMeshBuildSettings& settings);
    void drawAgents();

    dtNavMesh* _navMesh = nullptr;
    dtNavMeshQuery* _query = nullptr;
    dtCrowd* _crowd = nullptr;
    std::vector<NavMeshAgent*> _agents;  // retained
    std::unique_ptr<DebugDrawer> _debugDrawer;
    bool _debugDraw = false;
};

}  // namespace engine
