#include "3d/NavMesh.h"

#include <DebugDraw.h>
#include <DetourCrowd.h>
#include <DetourDebugDraw.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

#include "3d/DebugDraw3D.h"
#include "3d/NavMeshAgent.h"
#include "scene/Node.h"

namespace engine {

namespace {
namespace nav_mesh {

constexpr int kMaxPathPolygons = 256;
constexpr int kMaxSearchNodes = 2048;
constexpr unsigned short kWalkableFlag = 1;
constexpr float kSearchHalfExtents[3] = {2.0f, 4.0f, 2.0f};

// Recast's intermediate products, freed together.
struct RecastBuild {
    rcContext context{false};
    rcHeightfield* heightfield = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* polyMesh = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    ~RecastBuild()
    {
        rcFreeHeightField(heightfield);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polyMesh);
        rcFreePolyMeshDetail(detail);
    }
};

// Rasterises the triangles and builds Recast's polygon and detail meshes.
bool buildPolygons(RecastBuild& build, const std::vector<float>& vertices, const std::vector<int>& indices,
                   const NavMeshBuildSettings& settings)
{
    rcConfig config{};
    config.cs = settings.cellSize;
    config.ch = settings.cellHeight;
    config.walkableSlopeAngle = settings.agentMaxSlope;
    config.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / config.ch));
    config.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / config.ch));
    config.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / config.cs));
    config.maxEdgeLen = static_cast<int>(12.0f / config.cs);
    config.maxSimplificationError = 1.3f;
    config.minRegionArea = 8 * 8;
    config.mergeRegionArea = 20 * 20;
    config.maxVertsPerPoly = 6;
    config.detailSampleDist = config.cs * 6.0f;
    config.detailSampleMaxError = config.ch;
    const int vertexCount = static_cast<int>(vertices.size() / 3);
    const int triangleCount = static_cast<int>(indices.size() / 3);
    rcCalcBounds(vertices.data(), vertexCount, config.bmin, config.bmax);
    rcCalcGridSize(config.bmin, config.bmax, config.cs, &config.width, &config.height);

    build.heightfield = rcAllocHeightfield();
    if (!build.heightfield ||
        !rcCreateHeightfield(&build.context, *build.heightfield, config.width, config.height, config.bmin,
                             config.bmax, config.cs, config.ch)) {
        return false;
    }
    std::vector<unsigned char> areas(static_cast<std::size_t>(triangleCount), 0);
    rcMarkWalkableTriangles(&build.context, config.walkableSlopeAngle, vertices.data(), vertexCount, indices.data(),
                            triangleCount, areas.data());
    if (!rcRasterizeTriangles(&build.context, vertices.data(), vertexCount, indices.data(), areas.data(),
                              triangleCount, *build.heightfield, config.walkableClimb)) {
        return false;
    }
    rcFilterLowHangingWalkableObstacles(&build.context, config.walkableClimb, *build.heightfield);
    rcFilterLedgeSpans(&build.context, config.walkableHeight, config.walkableClimb, *build.heightfield);
    rcFilterWalkableLowHeightSpans(&build.context, config.walkableHeight, *build.heightfield);

    build.compact = rcAllocCompactHeightfield();
    build.contours = rcAllocContourSet();
    build.polyMesh = rcAllocPolyMesh();
    build.detail = rcAllocPolyMeshDetail();
    return build.compact && build.contours && build.polyMesh && build.detail &&
           rcBuildCompactHeightfield(&build.context, config.walkableHeight, config.walkableClimb,
                                     *build.heightfield, *build.compact) &&
           rcErodeWalkableArea(&build.context, config.walkableRadius, *build.compact) &&
           rcBuildDistanceField(&build.context, *build.compact) &&
           rcBuildRegions(&build.context, *build.compact, 0, config.minRegionArea, config.mergeRegionArea) &&
           rcBuildContours(&build.context, *build.compact, config.maxSimplificationError, config.maxEdgeLen,
                           *build.contours) &&
           rcBuildPolyMesh(&build.context, *build.contours, config.maxVertsPerPoly, *build.polyMesh) &&
           rcBuildPolyMeshDetail(&build.context, *build.polyMesh, *build.compact, config.detailSampleDist,
                                 config.detailSampleMaxError, *build.detail) &&
           build.polyMesh->npolys > 0;
}

// Detour's tile data for the polygon mesh; null on failure. The caller owns the bytes.
unsigned char* createTileData(RecastBuild& build, const NavMeshBuildSettings& settings, int* size)
{
    rcPolyMesh& mesh = *build.polyMesh;
    for (int i = 0; i < mesh.npolys; ++i) {
        if (mesh.areas[i] == RC_WALKABLE_AREA) mesh.flags[i] = kWalkableFlag;
    }
    dtNavMeshCreateParams params{};
    params.verts = mesh.verts;
    params.vertCount = mesh.nverts;
    params.polys = mesh.polys;
    params.polyAreas = mesh.areas;
    params.polyFlags = mesh.flags;
    params.polyCount = mesh.npolys;
    params.nvp = mesh.nvp;
    params.detailMeshes = build.detail->meshes;
    params.detailVerts = build.detail->verts;
    params.detailVertsCount = build.detail->nverts;
    params.detailTris = build.detail->tris;
    params.detailTriCount = build.detail->ntris;
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentMaxClimb;
    rcVcopy(params.bmin, mesh.bmin);
    rcVcopy(params.bmax, mesh.bmax);
    params.cs = settings.cellSize;
    params.ch = settings.cellHeight;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    return dtCreateNavMeshData(&params, &data, size) ? data : nullptr;
}

Color4F colorOf(unsigned int packed)
{
    return Color4F((packed & 0xFF) / 255.0f, ((packed >> 8) & 0xFF) / 255.0f, ((packed >> 16) & 0xFF) / 255.0f,
                   ((packed >> 24) & 0xFF) / 255.0f);
}

}  // namespace nav_mesh
}  // namespace

// Recast's debug drawing into the shared 3D debug drawer.
struct NavMesh::DebugDrawer : public duDebugDraw {
    void depthMask(bool state) override { lines.depthMask(state); }
    void texture(bool) override {}
    void begin(duDebugDrawPrimitives primitive, float size) override
    {
        DebugDraw3D::Primitive kind = DebugDraw3D::Primitive::Points;
        if (primitive == DU_DRAW_LINES) kind = DebugDraw3D::Primitive::Lines;
        if (primitive == DU_DRAW_TRIS) kind = DebugDraw3D::Primitive::Triangles;
        lines.begin(kind, size);
    }
    void vertex(const float* p, unsigned int color) override { vertex(p[0], p[1], p[2], color); }
    void vertex(const float x, const float y, const float z, unsigned int color) override
    {
        lines.vertex(Vec3(x, y, z), nav_mesh::colorOf(color));
    }
    void vertex(const float* p, unsigned int color, const float*) override { vertex(p[0], p[1], p[2], color); }
    void vertex(const float x, const float y, const float z, unsigned int color, const float, const float) override
    {
        vertex(x, y, z, color);
    }
    void end() override { lines.end(); }

    DebugDraw3D lines;
};

NavMesh::NavMesh() = default;

NavMesh* NavMesh::create(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                         const NavMeshBuildSettings& settings)
{
    return createAutoreleased<NavMesh>(vertices, indices, settings);
}

bool NavMesh::init(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                   const NavMeshBuildSettings& settings)
{
    if (vertices.empty() || indices.size() < 3) return false;
    for (int index : indices) {
        if (index < 0 || static_cast<std::size_t>(index) >= vertices.size()) return false;
    }
    std::vector<float> coordinates;
    for (const Vec3& v : vertices) coordinates.insert(coordinates.end(), {v.x, v.y, v.z});

    nav_mesh::RecastBuild build;
    if (!nav_mesh::buildPolygons(build, coordinates, indices, settings)) return false;
    int size = 0;
    unsigned char* data = nav_mesh::createTileData(build, settings, &size);
    if (!data) return false;
    _navMesh = dtAllocNavMesh();
    if (!_navMesh || dtStatusFailed(_navMesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return false;
    }
    _query = dtAllocNavMeshQuery();
    _crowd = dtAllocCrowd();
    _debugDrawer = std::make_unique<DebugDrawer>();
    return _query && dtStatusSucceed(_query->init(_navMesh, nav_mesh::kMaxSearchNodes)) && _crowd &&
           _crowd->init(settings.maxAgents, settings.agentRadius * 4.0f, _navMesh);
}

NavMesh::~NavMesh()
{
    for (NavMeshAgent* agent : _agents) agent->release();
    dtFreeCrowd(_crowd);
    dtFreeNavMeshQuery(_query);
    dtFreeNavMesh(_navMesh);
}

bool NavMesh::findPath(const Vec3& start, const Vec3& end, std::vector<Vec3>& points) const
{
    points.clear();
    dtQueryFilter filter;
    filter.setIncludeFlags(nav_mesh::kWalkableFlag);
    const float from[3] = {start.x, start.y, start.z};
    const float to[3] = {end.x, end.y, end.z};
    dtPolyRef startPoly = 0;
    dtPolyRef endPoly = 0;
    float startPoint[3];
    float endPoint[3];
    _query->findNearestPoly(from, nav_mesh::kSearchHalfExtents, &filter, &startPoly, startPoint);
    _query->findNearestPoly(to, nav_mesh::kSearchHalfExtents, &filter, &endPoly, endPoint);
    if (!startPoly || !endPoly) return false;

    dtPolyRef polygons[nav_mesh::kMaxPathPolygons];
    int polygonCount = 0;
    if (dtStatusFailed(_query->findPath(startPoly, endPoly, startPoint, endPoint, &filter, polygons,
                                        &polygonCount, nav_mesh::kMaxPathPolygons)) ||
        polygonCount == 0 || polygons[polygonCount - 1] != endPoly) {
        return false;
    }
    float corners[nav_mesh::kMaxPathPolygons * 3];
    int cornerCount = 0;
    if (dtStatusFailed(_query->findStraightPath(startPoint, endPoint, polygons, polygonCount, corners, nullptr,
                                                nullptr, &cornerCount, nav_mesh::kMaxPathPolygons))) {
        return false;
    }
    for (int i = 0; i < cornerCount; ++i) points.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    return !points.empty();
}

bool NavMesh::addNavMeshAgent(NavMeshAgent* agent)
{
    if (!agent || !agent->getOwner() || std::find(_agents.begin(), _agents.end(), agent) != _agents.end()) {
        return false;
    }
    dtCrowdAgentParams params{};
    const NavMeshAgent::Parameters& parameters = agent->getParameters();
    params.radius = parameters.radius;
    params.height = parameters.height;
    params.maxAcceleration = parameters.maxAcceleration;
    params.maxSpeed = parameters.maxSpeed;
    params.collisionQueryRange = parameters.radius * 12.0f;
    params.pathOptimizationRange = parameters.radius * 30.0f;
    params.separationWeight = 2.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    const Mat4 world = agent->getOwner()->getNodeToWorldTransform();
    const float position[3] = {world.m[12], world.m[13], world.m[14]};
    const int id = _crowd->addAgent(position, &params);
    if (id < 0) return false;
    agent->retain();
    agent->setCrowd(_crowd, id);
    agent->setNavMeshQuery(_query);
    _agents.push_back(agent);
    return true;
}

void NavMesh::removeNavMeshAgent(NavMeshAgent* agent)
{
    auto found = std::find(_agents.begin(), _agents.end(), agent);
    if (found == _agents.end()) return;
    _crowd->removeAgent(agent->getAgentId());
    agent->setCrowd(nullptr, -1);
    _agents.erase(found);
    agent->release();
}

void NavMesh::update(float deltaTime)
{
    for (NavMeshAgent* agent : _agents) agent->preUpdate(deltaTime);
    if (_crowd) _crowd->update(deltaTime, nullptr);
    for (NavMeshAgent* agent : _agents) agent->postUpdate(deltaTime);
}

void NavMesh::debugDraw(Renderer* renderer)
{
    if (!_debugDraw) return;
    DebugDraw3D& lines = _debugDrawer->lines;
    lines.clear();
    _debugDrawer->depthMask(false);
    duDebugDrawNavMeshWithClosedList(_debugDrawer.get(), *_navMesh, *_query,
                                     DU_DRAWNAVMESH_OFFMESHCONS | DU_DRAWNAVMESH_CLOSEDLIST);
    drawAgents();
    _debugDrawer->depthMask(true);
    lines.draw(renderer);
}

void NavMesh::drawAgents()
{
    for (NavMeshAgent* agent : _agents) {
        const dtCrowdAgent* crowdAgent = _crowd->getAgent(agent->getAgentId());
        const float* p = crowdAgent->npos;
        const float r = agent->getParameters().radius;
        const float h = agent->getParameters().height;
        duDebugDrawCircle(_debugDrawer.get(), p[0], p[1], p[2], r, duRGBA(0, 0, 0, 32), 2.0f);
        duDebugDrawCylinder(_debugDrawer.get(), p[0] - r, p[1] + r * 0.1f, p[2] - r, p[0] + r, p[1] + h, p[2] + r,
                            duRGBA(220, 220, 220, 128));
    }
}

}  // namespace engine
