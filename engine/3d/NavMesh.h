#pragma once

#include <memory>
#include <vector>

#include "math/Vec3.h"
#include "scene/SceneStepHook.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
class dtTileCache;

namespace engine {

class NavMeshAgent;
class NavMeshObstacle;

/// How a navigation mesh is built from walkable triangles (world units, y up).
struct NavMeshBuildSettings {
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
    float agentHeight = 2.0f;
    float agentRadius = 0.6f;
    float agentMaxClimb = 0.9f;
    float agentMaxSlope = 45.0f;  ///< degrees
    int maxAgents = 32;
    int tileSize = 32;       ///< cells along each side of a tile
    int maxObstacles = 128;  ///< obstacles the tile cache holds at once
};

/// A Recast/Detour navigation mesh kept in a tile cache, with a crowd of agents, temporary
/// obstacles and off-mesh connections. Its scene updates it once per frame after physics
/// (Scene::setNavMesh): agents' and obstacles' pre-updates, the crowd step, the tile cache
/// step (which rebuilds tiles whose obstacles changed), then the post-updates.
class NavMesh : public SceneStepHook {
public:
    static constexpr int kMaxOffMeshConnections = 256;

    /// A mesh built from `vertices` and triangle `indices` (three per triangle); autoreleased,
    /// or null when the geometry gives no walkable surface (or indices name missing vertices,
    /// a coordinate is not finite, a cell size is not above 0, or the geometry spreads over
    /// more tiles than the tile cache can number).
    static NavMesh* create(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                           const NavMeshBuildSettings& settings = NavMeshBuildSettings());
    ~NavMesh() override;

    /// The corners of the straight path from `start` to `end` over the mesh and its off-mesh
    /// connections into `points`; false when either end is off the mesh or no path exists.
    bool findPath(const Vec3& start, const Vec3& end, std::vector<Vec3>& points) const;

    /// Adds an agent (retained) at its owner's position; false when the crowd is full or the
    /// agent has no owner.
    bool addNavMeshAgent(NavMeshAgent* agent);
    void removeNavMeshAgent(NavMeshAgent* agent);

    /// Adds an obstacle (retained) at its owner's position; it blocks paths from the next
    /// update on. False when the tile cache is full or the obstacle has no owner.
    bool addNavMeshObstacle(NavMeshObstacle* obstacle);
    /// Removes an obstacle; paths cross its place again from the next update on.
    void removeNavMeshObstacle(NavMeshObstacle* obstacle);

    /// A link walked from `start` to `end` (and back when `bidirectional`) reaching polygons
    /// within `radius` of each end, as for a jump or a ladder; `end` must lie in the tile
    /// holding `start` or a neighbouring one. Rebuilds the tile holding `start`; false when
    /// 256 links exist, `radius` is not above 0, `start` is outside the mesh's tiles or `end` is
    /// not a finite point.
    bool addOffMeshConnection(const Vec3& start, const Vec3& end, float radius, bool bidirectional);
    int getOffMeshConnectionCount() const;

    /// The per-frame update (also reached through the scene as step).
    void update(float deltaTime);
    void step(float deltaTime) override { update(deltaTime); }

    void setDebugDrawEnable(bool enabled) { _debugDraw = enabled; }
    bool isDebugDrawEnabled() const override { return _debugDraw; }
    /// The obstacles, the mesh with its closed list, the agents and the off-mesh connections
    /// as coloured lines and triangles.
    void debugDraw(Renderer* renderer) override;

    dtCrowd* getCrowd() const { return _crowd; }
    dtNavMeshQuery* getQuery() const { return _query; }
    dtTileCache* getTileCache() const { return _tileCache; }

private:
    struct DebugDrawer;
    struct TileCacheSupport;
    struct OffMeshConnections;
    NavMesh();
    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
    bool init(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
              const NavMeshBuildSettings& settings);
    bool buildTiles(const std::vector<float>& coordinates, const std::vector<int>& indices,
                    const NavMeshBuildSettings& settings);
    void drawObstacles();
    void drawAgents();
    void drawOffMeshConnections();

    dtNavMesh* _navMesh = nullptr;
    dtNavMeshQuery* _query = nullptr;
    dtCrowd* _crowd = nullptr;
    dtTileCache* _tileCache = nullptr;
    std::vector<NavMeshAgent*> _agents;        // retained
    std::vector<NavMeshObstacle*> _obstacles;  // retained
    std::unique_ptr<DebugDrawer> _debugDrawer;
    std::unique_ptr<OffMeshConnections> _offMeshConnections;
    std::unique_ptr<TileCacheSupport> _tileCacheSupport;
    bool _debugDraw = false;
};

}  // namespace engine
