/*
 * Builds a tiled navigation mesh from triangles and runs path queries, moving agents, obstacles
 * and off-mesh links on it. Recast turns each tile's triangles into walkable layers, the tile
 * cache stores those layers, and Detour polygons are generated from them, at first for the whole
 * grid and later for the tiles that changed. The query and the crowd both work on that one mesh.
 * Agents and obstacles are retained while attached, and update must run regularly for obstacle
 * changes and crowd movement to take effect.
 */
#include "3d/NavMesh.h"

#include <DebugDraw.h>
#include <DetourCrowd.h>
#include <DetourDebugDraw.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "3d/DebugDraw3D.h"
#include "3d/NavMeshAgent.h"
#include "3d/NavMeshObstacle.h"
#include "scene/Node.h"

namespace engine {

namespace {
namespace nav_mesh {

constexpr int kMaxSearchNodes = 2048;
// A search cannot return more polygons than it has nodes, so a path never has to be cut short for
// lack of room in the result buffer.
constexpr int kMaxPathPolygons = kMaxSearchNodes;  // as many as the search can reach
// Sizes the tile cache in init and caps the loop in addLayersToCache; the two have to agree or the
// cache could run out of slots.
constexpr int kMaxLayersPerTile = 4;
constexpr std::size_t kObstaclesPerBatch = 32;  // two changes each fill the tile cache's queue
constexpr double kMaxCacheTiles = 1 << 22;  // the tile cache numbers its tiles in 22 bits at most
// Set on walkable polygons and links and asked for by the filter in findPath. A polygon without it
// is not considered there.
constexpr unsigned short kWalkableFlag = 1;
// Half sizes of the search box around a path's end points: 2 units to each side and 4 up and down.
constexpr float kSearchHalfExtents[3] = {2.0f, 4.0f, 2.0f};
constexpr float kMaxSimplificationError = 1.3f;

// Where the tiles lie: the geometry's bounds cut into squares of `tileSize` cells.
struct TileGrid {
    // Bounds of the whole geometry; the lower corner is the origin from which tiles are counted.
    float bmin[3];
    float bmax[3];
    // Side of a tile in world units, without the border: 32 cells of 0.3 make 9.6.
    float tileWorldSize = 0.0f;
    // Columns run along x and rows along z.
    int columns = 0;
    int rows = 0;
};

// Recast's build settings for one tile, with a border of cells around it so that erosion and
// layers match across tile edges.
rcConfig tileConfig(const NavMeshBuildSettings& settings, const TileGrid& grid, int column, int row)
{
    rcConfig config{};
    config.cs = settings.cellSize;
    config.ch = settings.cellHeight;
    config.walkableSlopeAngle = settings.agentMaxSlope;
    // Height and radius round up and climb rounds down, so that rounding never lets an agent
    // through where it does not fit. With 0.3 cells a height of 2 becomes 7 cells, and a climb of
    // 1 becomes 3.
    config.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / config.ch));
    config.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / config.ch));
    config.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / config.cs));
    config.maxEdgeLen = static_cast<int>(12.0f / config.cs);
    config.maxSimplificationError = kMaxSimplificationError;
    config.minRegionArea = 8 * 8;
    config.mergeRegionArea = 20 * 20;
    config.maxVertsPerPoly = 6;
    config.tileSize = settings.tileSize;
    // Erosion eats inwards from the edge of the built area by the agent's radius, so the border
    // must be wider than that. A radius of 3 cells gives a border of 6, and a 32-cell tile is
    // built 44 cells wide.
    config.borderSize = config.walkableRadius + 3;
    config.width = config.tileSize + config.borderSize * 2;
    config.height = config.width;
    const float border = static_cast<float>(config.borderSize) * config.cs;
    rcVcopy(config.bmin, grid.bmin);
    rcVcopy(config.bmax, grid.bmax);
    // Only x and z are narrowed to the tile; the height range stays that of the whole geometry.
    // With 9.6-unit tiles and a 1.8-unit border, column 2 covers 17.4 to 30.6 from the lower
    // corner.
    config.bmin[0] = grid.bmin[0] + static_cast<float>(column) * grid.tileWorldSize - border;
    config.bmin[2] = grid.bmin[2] + static_cast<float>(row) * grid.tileWorldSize - border;
    config.bmax[0] = grid.bmin[0] + static_cast<float>(column + 1) * grid.tileWorldSize + border;
    config.bmax[2] = grid.bmin[2] + static_cast<float>(row + 1) * grid.tileWorldSize + border;
    return config;
}

// Recast's intermediate products for one tile, freed together.
struct TileLayers {
    // False turns off Recast's logging and timers.
    rcContext context{false};
    rcHeightfield* heightfield = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcHeightfieldLayerSet* layers = nullptr;
    ~TileLayers()
    {
        // Also runs when a build step returns early, when the later pointers are still null;
        // Recast's free functions accept that.
        rcFreeHeightField(heightfield);
        rcFreeCompactHeightfield(compact);
        rcFreeHeightfieldLayerSet(layers);
    }
};

// The triangles (three indices each) whose bounds cross the square from `bmin` to `bmax` on
// the ground plane.
std::vector<int> trianglesOver(const std::vector<float>& vertices, const std::vector<int>& allIndices,
                               const float* bmin, const float* bmax)
{
    std::vector<int> indices;
    // The bound t + 2 ignores one or two leftover indices at the end of the list.
    for (std::size_t t = 0; t + 2 < allIndices.size(); t += 3) {
        // Element 0 holds x and element 1 holds z; height plays no part in the choice.
        float low[2] = {vertices[allIndices[t] * 3], vertices[allIndices[t] * 3 + 2]};
        float high[2] = {low[0], low[1]};
        for (std::size_t corner = t + 1; corner < t + 3; ++corner) {
            const float x = vertices[allIndices[corner] * 3];
            const float z = vertices[allIndices[corner] * 3 + 2];
            low[0] = std::min(low[0], x);
            low[1] = std::min(low[1], z);
            high[0] = std::max(high[0], x);
            high[1] = std::max(high[1], z);
        }
        // Compares bounding rectangles, edges included, so a slanted triangle may be kept though
        // it misses the square. That costs a little time and no correctness, since rasterising
        // clips to the heightfield.
        if (low[0] <= bmax[0] && high[0] >= bmin[0] && low[1] <= bmax[2] && high[1] >= bmin[2]) {
            indices.insert(indices.end(), allIndices.begin() + t, allIndices.begin() + t + 3);
        }
    }
    return indices;
}

// Rasterises the triangles over one tile and splits the walkable spans into layers.
bool buildTileLayers(TileLayers& build, const std::vector<float>& vertices, const std::vector<int>& allIndices,
                     const rcConfig& config)
{
    // The bounds passed here include the border, so triangles lying just outside the tile still
    // shape its edge cells. The vertex array stays whole, which lets the chosen indices be used
    // without renumbering.
    const std::vector<int> indices = trianglesOver(vertices, allIndices, config.bmin, config.bmax);
    const int vertexCount = static_cast<int>(vertices.size() / 3);
    const int triangleCount = static_cast<int>(indices.size() / 3);
    build.heightfield = rcAllocHeightfield();
    if (!build.heightfield ||
        !rcCreateHeightfield(&build.context, *build.heightfield, config.width, config.height, config.bmin,
                             config.bmax, config.cs, config.ch)) {
        return false;
    }
    // Zero is Recast's unwalkable area. The marking call below changes only triangles within the
    // slope limit, so steeper ones still enter the heightfield as obstructions.
    std::vector<unsigned char> areas(static_cast<std::size_t>(triangleCount), 0);
    rcMarkWalkableTriangles(&build.context, config.walkableSlopeAngle, vertices.data(), vertexCount, indices.data(),
                            triangleCount, areas.data());
    if (!rcRasterizeTriangles(&build.context, vertices.data(), vertexCount, indices.data(), areas.data(),
                              triangleCount, *build.heightfield, config.walkableClimb)) {
        return false;
    }
    // The order of the filters matters: this one can make spans walkable again, so it would undo
    // the ledge filter if it ran after it.
    rcFilterLowHangingWalkableObstacles(&build.context, config.walkableClimb, *build.heightfield);
    rcFilterLedgeSpans(&build.context, config.walkableHeight, config.walkableClimb, *build.heightfield);
    rcFilterWalkableLowHeightSpans(&build.context, config.walkableHeight, *build.heightfield);

    // Both allocations are checked together below; if one fails, the destructor of TileLayers
    // frees the other.
    build.compact = rcAllocCompactHeightfield();
    build.layers = rcAllocHeightfieldLayerSet();
    // Each step works on the result of the one before, and the chain stops at the first failure.
    // Erosion comes before the layers so that the stored layers already keep the agent's radius
    // away from walls and drops.
    return build.compact && build.layers &&
           rcBuildCompactHeightfield(&build.context, config.walkableHeight, config.walkableClimb,
                                     *build.heightfield, *build.compact) &&
           rcErodeWalkableArea(&build.context, config.walkableRadius, *build.compact) &&
           rcBuildHeightfieldLayers(&build.context, *build.compact, config.borderSize, config.walkableHeight,
                                    *build.layers);
}

// Packs each layer of a tile into the tile cache; false when the cache refuses one.
bool addLayersToCache(const rcHeightfieldLayerSet& layers, int column, int row, dtTileCache& tileCache)
{
    // Layers beyond the fourth are dropped without an error, keeping each tile within the slots
    // reserved for it.
    for (int i = 0; i < std::min(layers.nlayers, kMaxLayersPerTile); ++i) {
        const rcHeightfieldLayer& layer = layers.layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        // The cache calls its ground axes x and y, so the y fields of this header carry rows,
        // which run along z in the world.
        header.tx = column;
        header.ty = row;
        header.tlayer = i;
        rcVcopy(header.bmin, layer.bmin);
        rcVcopy(header.bmax, layer.bmax);
        // Layer sizes leave out the border and thus follow tileSize. The limit of 200 in init
        // keeps them within a byte.
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        unsigned char* data = nullptr;
        int size = 0;
        if (dtStatusFailed(dtBuildTileCacheLayer(tileCache.getCompressor(), &header, layer.heights, layer.areas,
                                                 layer.cons, &data, &size))) {
            return false;
        }
        // The flag hands the buffer to the cache, which frees it with the tile. A refused tile
        // leaves the buffer here, so it must be freed by hand.
        if (dtStatusFailed(tileCache.addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            dtFree(data);
            return false;
        }
    }
    return true;
}

// Tile layers are small and rebuilt often: they are kept as they are.
struct PlainCompressor : public dtTileCacheCompressor {
    // A plain copy never grows, so the input size is enough room.
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override
    {
        return copy(buffer, bufferSize, compressed, maxCompressedSize, compressedSize);
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override
    {
        return copy(compressed, compressedSize, buffer, maxBufferSize, bufferSize);
    }
    static dtStatus copy(const unsigned char* from, int size, unsigned char* to, int capacity, int* copied)
    {
        // The capacity is checked before anything is written; on failure neither the buffer nor
        // the count is touched.
        if (size > capacity) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(to, from, static_cast<std::size_t>(size));
        *copied = size;
        return DT_SUCCESS;
    }
};

// The smallest number of bits whose power of two reaches the value: 1 gives 0, 5 gives 3, 8 gives
// 3 and 9 gives 4. The value must not exceed 2^31, or the shift would run past the width of the
// type.
int bitsFor(unsigned int value)
{
    int bits = 0;
    while ((1u << bits) < value) ++bits;
    return bits;
}

int polygonCount(const dtNavMesh& mesh)
{
    int count = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        // Tile slots that hold nothing have no header and are left out of the sum.
        if (tile && tile->header) count += tile->header->polyCount;
    }
    return count;
}

Color4F colorOf(unsigned int packed)
{
    // Detour's debug colours keep red in the lowest byte and alpha in the highest, so duRGBA(255,
    // 0, 0, 128) becomes red 1 with alpha of about 0.5.
    return Color4F((packed & 0xFF) / 255.0f, ((packed >> 8) & 0xFF) / 255.0f, ((packed >> 16) & 0xFF) / 255.0f,
                   ((packed >> 24) & 0xFF) / 255.0f);
}

// Debug colours of an obstacle by its tile-cache state (processing, processed, removing).
unsigned int obstacleColor(unsigned char state)
{
    switch (state) {
    case DT_OBSTACLE_PROCESSING: return duRGBA(255, 255, 0, 128);
    case DT_OBSTACLE_PROCESSED: return duRGBA(255, 192, 0, 192);
    case DT_OBSTACLE_REMOVING: return duRGBA(220, 0, 0, 128);
    default: return duRGBA(220, 220, 220, 128);
    }
}

// Debug colour of an agent by the state of its move target, with `alpha`.
unsigned int agentColor(unsigned char targetState, int alpha)
{
    switch (targetState) {
    case DT_CROWDAGENT_TARGET_FAILED: return duRGBA(255, 32, 16, alpha);
    case DT_CROWDAGENT_TARGET_VALID: return duRGBA(220, 220, 220, alpha);
    case DT_CROWDAGENT_TARGET_REQUESTING:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE: return duRGBA(208, 192, 224, alpha);
    case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH: return duRGBA(173, 109, 237, alpha);
    case DT_CROWDAGENT_TARGET_VELOCITY: return duRGBA(141, 237, 109, alpha);
    default: return duRGBA(220, 220, 220, alpha);
    }
}

}  // namespace nav_mesh
}  // namespace

// Recast's debug drawing into the shared 3D debug drawer.
struct NavMesh::DebugDrawer : public duDebugDraw {
    void depthMask(bool state) override { lines.depthMask(state); }
    void texture(bool) override {}
    void begin(duDebugDrawPrimitives primitive, float size) override
    {
        // Points is the starting choice; lines and triangles replace it.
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
    // Texture coordinates are dropped in both textured overloads, in line with texture() doing
    // nothing: shapes are drawn in plain vertex colour.
    void vertex(const float* p, unsigned int color, const float*) override { vertex(p[0], p[1], p[2], color); }
    void vertex(const float x, const float y, const float z, unsigned int color, const float, const float) override
    {
        vertex(x, y, z, color);
    }
    void end() override { lines.end(); }

    DebugDraw3D lines;
};

// The off-mesh links in the arrays Detour reads when it builds a tile: per link its two
// ends (6 floats), radius, direction (bit 0: both ways), area, flags and id.
struct NavMesh::OffMeshConnections {
    // Link i owns floats 6i to 6i + 5, start first. The arrays have a fixed size, so the pointers
    // given to Detour in process stay valid as links are added.
    float vertices[kMaxOffMeshConnections * 6] = {};
    float radii[kMaxOffMeshConnections] = {};
    unsigned char directions[kMaxOffMeshConnections] = {};
    unsigned char areas[kMaxOffMeshConnections] = {};
    unsigned short flags[kMaxOffMeshConnections] = {};
    unsigned int ids[kMaxOffMeshConnections] = {};
    // Entries below this number are in use, and it is also the next free position.
    int count = 0;
};

// What the tile cache calls on: its allocator, its compressor and the step that finishes each
// rebuilt tile (walkable flags, off-mesh links); with the grid the tiles lie on.
struct NavMesh::TileCacheSupport : public dtTileCacheMeshProcess {
    // The tile cache calls this while it rebuilds a tile, after the polygons are made and before
    // they are turned into navigation data. What is set here therefore has to be set again at each
    // rebuild.
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override
    {
        for (int i = 0; i < params->polyCount; ++i) {
            // Without a flag a polygon would fail the filter in findPath, and no route would cross
            // it.
            if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyFlags[i] = nav_mesh::kWalkableFlag;
        }
        // The whole link table is given to each tile. Detour keeps the links whose start lies
        // inside the tile being built, so no selection is needed here.
        params->offMeshConVerts = connections->vertices;
        params->offMeshConRad = connections->radii;
        params->offMeshConDir = connections->directions;
        params->offMeshConAreas = connections->areas;
        params->offMeshConFlags = connections->flags;
        params->offMeshConUserID = connections->ids;
        params->offMeshConCount = connections->count;
    }

    dtTileCacheAlloc allocator;
    nav_mesh::PlainCompressor compressor;
    nav_mesh::TileGrid grid;
    // Not owned. It has to be set before the first tile is built, because process reads through it
    // without a check.
    const OffMeshConnections* connections = nullptr;
};

// Defined here because the unique_ptr members need the nested types to be complete, which they are
// from this point on.
NavMesh::NavMesh() = default;

NavMesh* NavMesh::create(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                         const NavMeshBuildSettings& settings)
{
    return createAutoreleased<NavMesh>(vertices, indices, settings);
}

bool NavMesh::init(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                   const NavMeshBuildSettings& settings)
{
    // The upper tile size limit keeps the layer dimensions within the bytes of the tile cache
    // header.
    if (vertices.empty() || indices.size() < 3 || settings.tileSize < 8 || settings.tileSize > 200) return false;
    // Recast reads vertices by these indices without checking them, so a bad one must be refused
    // before the build.
    for (int index : indices) {
        if (index < 0 || static_cast<std::size_t>(index) >= vertices.size()) return false;
    }
    // Written as a negated comparison so that NaN is refused as well as zero and negative sizes.
    if (!(settings.cellSize > 0.0f) || !(settings.cellHeight > 0.0f)) return false;
    std::vector<float> coordinates;
    for (const Vec3& v : vertices) {
        // A single infinite or NaN coordinate would spoil the bounds and with them the whole grid.
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
        coordinates.insert(coordinates.end(), {v.x, v.y, v.z});
    }

    _offMeshConnections = std::make_unique<OffMeshConnections>();
    _tileCacheSupport = std::make_unique<TileCacheSupport>();
    // The links have to be connected before buildTiles, which already triggers process.
    _tileCacheSupport->connections = _offMeshConnections.get();
    nav_mesh::TileGrid& grid = _tileCacheSupport->grid;
    rcCalcBounds(coordinates.data(), static_cast<int>(vertices.size()), grid.bmin, grid.bmax);
    // Geometry spread over more tiles than the tile cache can number is refused before its
    // cells are counted in ints.
    const double tileSide = double(settings.cellSize) * settings.tileSize;
    // Adding 1 covers the partly filled last tile, so the estimate is not below the real count. A
    // width of 100 with 9.6-unit tiles gives about 11.4, against 11 real columns.
    const double tilesAcross = (double(grid.bmax[0]) - grid.bmin[0]) / tileSide + 1.0;
    const double tilesDown = (double(grid.bmax[2]) - grid.bmin[2]) / tileSide + 1.0;
    // The comparison is negated so that a NaN estimate is refused too.
    if (!(tilesAcross * tilesDown * nav_mesh::kMaxLayersPerTile <= nav_mesh::kMaxCacheTiles)) return false;
    int cellColumns = 0;
    int cellRows = 0;
    rcCalcGridSize(grid.bmin, grid.bmax, settings.cellSize, &cellColumns, &cellRows);
    // Rounds up to whole tiles: 333 cells at 32 per tile give (333 + 31) / 32 = 11 columns.
    grid.columns = (cellColumns + settings.tileSize - 1) / settings.tileSize;
    grid.rows = (cellRows + settings.tileSize - 1) / settings.tileSize;
    grid.tileWorldSize = static_cast<float>(settings.tileSize) * settings.cellSize;

    // The tile cache keeps each tile's walkable layers; the navigation mesh is rebuilt from
    // them, tile by tile, whenever obstacles or links change.
    dtTileCacheParams cacheParams{};
    rcVcopy(cacheParams.orig, grid.bmin);
    cacheParams.cs = settings.cellSize;
    cacheParams.ch = settings.cellHeight;
    // The tile size without the border, since the stored layers have had it removed.
    cacheParams.width = settings.tileSize;
    cacheParams.height = settings.tileSize;
    // These agent sizes are in world units, unlike those in tileConfig, which are in cells.
    cacheParams.walkableHeight = settings.agentHeight;
    cacheParams.walkableRadius = settings.agentRadius;
    cacheParams.walkableClimb = settings.agentMaxClimb;
    cacheParams.maxSimplificationError = nav_mesh::kMaxSimplificationError;
    // The check above limits this product to 2^22, so it cannot overflow an int.
    cacheParams.maxTiles = grid.columns * grid.rows * nav_mesh::kMaxLayersPerTile;
    // At least one slot is kept, even when the settings ask for no obstacles.
    cacheParams.maxObstacles = std::max(1, settings.maxObstacles);
    _tileCache = dtAllocTileCache();
    // The cache keeps pointers to the allocator, the compressor and the support object, so the
    // support object must outlive it. The destructor ensures this by freeing the cache in its
    // body, before the members are destroyed.
    if (!_tileCache || dtStatusFailed(_tileCache->init(&cacheParams, &_tileCacheSupport->allocator,
                                                       &_tileCacheSupport->compressor, _tileCacheSupport.get()))) {
        return false;
    }

    // A 32-bit polygon reference holds tile number, polygon number and a salt of at least 10 bits,
    // which leaves 22 to share. For 11 by 11 tiles, 484 layers need 9 bits, leaving 13, or 8192
    // polygons per tile. The cap at 14 leaves at least 8 bits for polygons.
    const int tileBits = std::min(nav_mesh::bitsFor(static_cast<unsigned int>(cacheParams.maxTiles)), 14);
    dtNavMeshParams meshParams{};
    rcVcopy(meshParams.orig, grid.bmin);
    meshParams.tileWidth = grid.tileWorldSize;
    meshParams.tileHeight = grid.tileWorldSize;
    meshParams.maxTiles = 1 << tileBits;
    meshParams.maxPolys = 1 << (22 - tileBits);
    _navMesh = dtAllocNavMesh();
    if (!_navMesh || dtStatusFailed(_navMesh->init(&meshParams))) return false;

    // Geometry with nowhere to walk, such as slopes that are too steep throughout, builds without
    // an error but gives no polygons, and counts as a failure.
    if (!buildTiles(coordinates, indices, settings) || nav_mesh::polygonCount(*_navMesh) == 0) return false;
    _query = dtAllocNavMeshQuery();
    _crowd = dtAllocCrowd();
    _debugDrawer = std::make_unique<DebugDrawer>();
    // The second argument of the crowd's init is the largest agent radius it is sized for, here
    // four times the build radius: 0.5 allows for 2. After a failure, the destructor frees
    // whatever was allocated.
    return _query && dtStatusSucceed(_query->init(_navMesh, nav_mesh::kMaxSearchNodes)) && _crowd &&
           _crowd->init(settings.maxAgents, settings.agentRadius * 4.0f, _navMesh);
}

// Every tile's layers into the tile cache, then every tile's navigation polygons from them.
bool NavMesh::buildTiles(const std::vector<float>& coordinates, const std::vector<int>& indices,
                         const NavMeshBuildSettings& settings)
{
    const nav_mesh::TileGrid& grid = _tileCacheSupport->grid;
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            // Declared inside the loop so that one tile's heightfields are freed before the next
            // tile is built.
            nav_mesh::TileLayers layers;
            const rcConfig config = nav_mesh::tileConfig(settings, grid, column, row);
            if (!nav_mesh::buildTileLayers(layers, coordinates, indices, config) ||
                !nav_mesh::addLayersToCache(*layers.layers, column, row, *_tileCache)) {
                return false;
            }
        }
    }
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            // Builds a mesh tile from each layer stored at this place, running process for each of
            // them.
            if (dtStatusFailed(_tileCache->buildNavMeshTilesAt(column, row, _navMesh))) return false;
        }
    }
    return true;
}

NavMesh::~NavMesh()
{
    // Agents and obstacles may outlive this object, so they are detached while the crowd and the
    // cache still exist. The release comes last because it may destroy them.
    for (NavMeshAgent* agent : _agents) {
        agent->setCrowd(nullptr, -1);
        agent->setNavMeshQuery(nullptr);
        agent->release();
    }
    for (NavMeshObstacle* obstacle : _obstacles) {
        obstacle->setTileCache(nullptr);
        obstacle->release();
    }
    // The crowd and the query both point to the navigation mesh, so it is freed after them.
    dtFreeCrowd(_crowd);
    dtFreeNavMeshQuery(_query);
    dtFreeTileCache(_tileCache);
    dtFreeNavMesh(_navMesh);
}

bool NavMesh::findPath(const Vec3& start, const Vec3& end, std::vector<Vec3>& points) const
{
    // Cleared first, so a failed search leaves an empty list and not the caller's old points.
    points.clear();
    dtQueryFilter filter;
    filter.setIncludeFlags(nav_mesh::kWalkableFlag);
    const float from[3] = {start.x, start.y, start.z};
    const float to[3] = {end.x, end.y, end.z};
    dtPolyRef startPoly = 0;
    dtPolyRef endPoly = 0;
    float startPoint[3];
    float endPoint[3];
    // Snaps the point to the nearest walkable polygon within the search box. If there is none, the
    // reference stays 0 and the snapped point must not be read, so the references are checked
    // before anything else.
    _query->findNearestPoly(from, nav_mesh::kSearchHalfExtents, &filter, &startPoly, startPoint);
    _query->findNearestPoly(to, nav_mesh::kSearchHalfExtents, &filter, &endPoly, endPoint);
    if (!startPoly || !endPoly) return false;

    std::vector<dtPolyRef> polygons(nav_mesh::kMaxPathPolygons);
    int polygonCount = 0;
    // When the goal cannot be reached, Detour still reports success, with a partial path to the
    // closest polygon it found. Comparing the last polygon with the goal's turns that case into a
    // failure.
    if (dtStatusFailed(_query->findPath(startPoly, endPoly, startPoint, endPoint, &filter, polygons.data(),
                                        &polygonCount, nav_mesh::kMaxPathPolygons)) ||
        polygonCount == 0 || polygons[std::size_t(polygonCount - 1)] != endPoly) {
        return false;
    }
    // The start, at most one corner where the path leaves each polygon, and the end.
    const int maxCorners = polygonCount + 1;
    // A path over 5 polygons crosses 4 shared edges; with start and end that makes at most 6
    // corners, or 5 + 1.
    std::vector<float> corners(std::size_t(maxCorners) * 3);
    int cornerCount = 0;
    // The two null arguments decline the flags and polygon reference of each corner; only
    // positions are wanted.
    if (dtStatusFailed(_query->findStraightPath(startPoint, endPoint, polygons.data(), polygonCount, corners.data(),
                                                nullptr, nullptr, &cornerCount, maxCorners))) {
        return false;
    }
    for (int i = 0; i < cornerCount; ++i) points.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    return !points.empty();
}

bool NavMesh::addNavMeshAgent(NavMeshAgent* agent)
{
    // The owner is needed because the starting position comes from its transform. Adding an agent
    // twice would give it two places in the crowd and an extra retain.
    if (!agent || !agent->getOwner() || std::find(_agents.begin(), _agents.end(), agent) != _agents.end()) {
        return false;
    }
    const NavMeshAgent::Parameters& parameters = agent->getParameters();
    dtCrowdAgentParams params{};
    params.radius = parameters.radius;
    params.height = parameters.height;
    params.maxAcceleration = parameters.maxAcceleration;
    params.maxSpeed = parameters.maxSpeed;
    // Zero or less means a range derived from the radius: 0.5 gives a collision range of 6, and 15
    // for the path optimisation below.
    params.collisionQueryRange =
        parameters.collisionQueryRange > 0.0f ? parameters.collisionQueryRange : parameters.radius * 12.0f;
    params.pathOptimizationRange =
        parameters.pathOptimizationRange > 0.0f ? parameters.pathOptimizationRange : parameters.radius * 30.0f;
    params.separationWeight = parameters.separationWeight;
    params.updateFlags = parameters.updateFlags;
    params.obstacleAvoidanceType = parameters.obstacleAvoidanceType;
    params.queryFilterType = parameters.queryFilterType;
    const Mat4 world = agent->getOwner()->getNodeToWorldTransform();
    // The translation part of the matrix, so an agent starts where its node is in the world and
    // not relative to the parent.
    const float position[3] = {world.m[12], world.m[13], world.m[14]};
    const int id = _crowd->addAgent(position, &params);
    // A full crowd gives a negative id. Nothing has been retained or connected yet, so the agent
    // is left as it was.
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
    // The id must be read before the next line replaces it with -1.
    _crowd->removeAgent(agent->getAgentId());
    agent->setCrowd(nullptr, -1);
    agent->setNavMeshQuery(nullptr);
    _agents.erase(found);
    // Comes last because it may destroy the agent; it balances the retain in addNavMeshAgent.
    agent->release();
}

bool NavMesh::addNavMeshObstacle(NavMeshObstacle* obstacle)
{
    // The order of the conditions matters: setTileCache changes the obstacle, so it is called only
    // once the obstacle is known to be new and to have an owner.
    if (!obstacle || !obstacle->getOwner() ||
        std::find(_obstacles.begin(), _obstacles.end(), obstacle) != _obstacles.end() ||
        !obstacle->setTileCache(_tileCache)) {
        return false;
    }
    obstacle->retain();
    _obstacles.push_back(obstacle);
    return true;
}

void NavMesh::removeNavMeshObstacle(NavMeshObstacle* obstacle)
{
    auto found = std::find(_obstacles.begin(), _obstacles.end(), obstacle);
    if (found == _obstacles.end()) return;
    // Detached while this object still holds its reference, so the obstacle is alive during the
    // call.
    obstacle->setTileCache(nullptr);
    _obstacles.erase(found);
    obstacle->release();
}

bool NavMesh::addOffMeshConnection(const Vec3& start, const Vec3& end, float radius, bool bidirectional)
{
    OffMeshConnections& links = *_offMeshConnections;
    const nav_mesh::TileGrid& grid = _tileCacheSupport->grid;
    // The tile holding the start, counted in floats: a start far off the mesh (or not a number)
    // holds no tile, and an end that is not a finite point has no polygon to link to.
    const float columnAt = std::floor((start.x - grid.bmin[0]) / grid.tileWorldSize);
    const float rowAt = std::floor((start.z - grid.bmin[2]) / grid.tileWorldSize);
    const bool endFinite = std::isfinite(end.x) && std::isfinite(end.y) && std::isfinite(end.z);
    // The range tests are negated so that a NaN column or row fails them. They must pass before
    // the casts to int below, which are undefined for values an int cannot hold.
    if (links.count >= kMaxOffMeshConnections || !(radius > 0.0f) || !endFinite ||
        !(columnAt >= 0.0f && columnAt < static_cast<float>(grid.columns)) ||
        !(rowAt >= 0.0f && rowAt < static_cast<float>(grid.rows))) {
        return false;
    }
    const int column = static_cast<int>(columnAt);
    const int row = static_cast<int>(rowAt);
    const int i = links.count;
    const float ends[6] = {start.x, start.y, start.z, end.x, end.y, end.z};
    std::copy(ends, ends + 6, links.vertices + i * 6);
    links.radii[i] = radius;
    links.directions[i] = bidirectional ? DT_OFFMESH_CON_BIDIR : 0;
    // Links get the same area and flag as ordinary ground, so the filter in findPath accepts them.
    links.areas[i] = DT_TILECACHE_WALKABLE_AREA;
    links.flags[i] = nav_mesh::kWalkableFlag;
    links.ids[i] = static_cast<unsigned int>(i);
    // Raised before the rebuild, because process reads the count while the tile is being built.
    ++links.count;
    // A link lives in the tile holding its start; it reaches polygons there and in the
    // neighbouring tiles.
    return dtStatusSucceed(_tileCache->buildNavMeshTilesAt(column, row, _navMesh));
}

int NavMesh::getOffMeshConnectionCount() const { return _offMeshConnections->count; }

void NavMesh::update(float deltaTime)
{
    // A move callback may take agents off the mesh: the agents are walked from a copy, kept
    // alive, and those taken off before their turn are skipped.
    const std::vector<NavMeshAgent*> agents = _agents;
    // The whole copy is retained before the first callback runs, since any callback might drop the
    // last other reference to an agent later in the list.
    for (NavMeshAgent* agent : agents) agent->retain();
    for (NavMeshAgent* agent : agents) {
        // Checks the live list, not the copy, because membership can change from one turn to the
        // next.
        if (std::find(_agents.begin(), _agents.end(), agent) != _agents.end()) agent->preUpdate(deltaTime);
    }
    for (NavMeshAgent* agent : agents) agent->release();
    // One call of the tile cache rebuilds a single tile and takes new obstacle changes only once
    // every tile queued before is rebuilt: it is called until every tile touched by the changes
    // is rebuilt, so an obstacle blocks (or frees) its whole place at this update and the
    // changes of obstacles moved every frame do not pile up until the cache refuses them.
    auto rebuildTiles = [this, deltaTime] {
        bool upToDate = false;
        while (_tileCache && !upToDate) {
            // Leaving on failure is what keeps this loop from running forever, as the flag might
            // then never become true.
            if (dtStatusFailed(_tileCache->update(deltaTime, _navMesh, &upToDate))) break;
        }
    };
    // The cache queues 64 changes between updates, and a moved obstacle makes two (out, then
    // in again at its new place): the queue is emptied after every 32 obstacles.
    for (std::size_t i = 0; i < _obstacles.size(); ++i) {
        _obstacles[i]->preUpdate(deltaTime);
        // Fires at positions 31, 63 and so on. With 70 obstacles the queue is emptied twice here,
        // and the last 6 are handled by the call after the crowd's step.
        if (i % nav_mesh::kObstaclesPerBatch == nav_mesh::kObstaclesPerBatch - 1) rebuildTiles();
    }
    // The crowd moves once per update, between the agents' preUpdate and postUpdate calls.
    if (_crowd) _crowd->update(deltaTime, nullptr);
    rebuildTiles();
    // Walks the live list, so agents removed during preUpdate get no postUpdate.
    for (NavMeshAgent* agent : _agents) agent->postUpdate(deltaTime);
    for (NavMeshObstacle* obstacle : _obstacles) obstacle->postUpdate(deltaTime);
}

void NavMesh::debugDraw(Renderer* renderer)
{
    if (!_debugDraw) return;
    DebugDraw3D& lines = _debugDrawer->lines;
    // Shapes from the previous call are dropped, so the drawing shows the present state only.
    lines.clear();
    drawObstacles();
    // The shapes that follow are see-through and overlap, so they are drawn without writing depth
    // and do not hide one another. Obstacles come before this and do write it.
    _debugDrawer->depthMask(false);
    // The closed list is the set of polygons visited by the query's latest search, so the result
    // of a recent findPath shows up in the drawing.
    duDebugDrawNavMeshWithClosedList(_debugDrawer.get(), *_navMesh, *_query,
                                     DU_DRAWNAVMESH_OFFMESHCONS | DU_DRAWNAVMESH_CLOSEDLIST);
    drawAgents();
    drawOffMeshConnections();
    _debugDrawer->depthMask(true);
    lines.draw(renderer);
}

void NavMesh::drawObstacles()
{
    for (int i = 0; i < _tileCache->getObstacleCount(); ++i) {
        const dtTileCacheObstacle* obstacle = _tileCache->getObstacle(i);
        // The count covers all slots of the cache, used or not, so the empty ones have to be
        // skipped.
        if (obstacle->state == DT_OBSTACLE_EMPTY) continue;
        float bmin[3];
        float bmax[3];
        _tileCache->getObstacleBounds(obstacle, bmin, bmax);
        const unsigned int color = nav_mesh::obstacleColor(obstacle->state);
        // Drawn as the cylinder that fills the obstacle's bounding box, with a darker outline on
        // top.
        duDebugDrawCylinder(_debugDrawer.get(), bmin[0], bmin[1], bmin[2], bmax[0], bmax[1], bmax[2], color);
        duDebugDrawCylinderWire(_debugDrawer.get(), bmin[0], bmin[1], bmin[2], bmax[0], bmax[1], bmax[2],
                                duDarkenCol(color), 2.0f);
    }
}

// Each agent's footprint and body, then its head ring and velocity arrow, coloured by the
// state of its move target.
void NavMesh::drawAgents()
{
    for (NavMeshAgent* agent : _agents) {
        const dtCrowdAgent* crowdAgent = _crowd->getAgent(agent->getAgentId());
        const float* p = crowdAgent->npos;
        const float r = agent->getParameters().radius;
        const float h = agent->getParameters().height;
        duDebugDrawCircle(_debugDrawer.get(), p[0], p[1], p[2], r, duRGBA(0, 0, 0, 32), 2.0f);
        // The body starts a tenth of the radius above the ground, 0.05 for a radius of 0.5, which
        // keeps it clear of the footprint circle.
        duDebugDrawCylinder(_debugDrawer.get(), p[0] - r, p[1] + r * 0.1f, p[2] - r, p[0] + r, p[1] + h, p[2] + r,
                            nav_mesh::agentColor(crowdAgent->targetState, 128));
    }
    // A second pass, so that rings and arrows are added after all the bodies. Sizes come from the
    // crowd's own record here, where the first pass takes them from the agent's parameters.
    for (NavMeshAgent* agent : _agents) {
        const dtCrowdAgent* crowdAgent = _crowd->getAgent(agent->getAgentId());
        const float* p = crowdAgent->npos;
        const float* v = crowdAgent->vel;
        const float r = crowdAgent->params.radius;
        const float top = p[1] + crowdAgent->params.height;
        duDebugDrawCircle(_debugDrawer.get(), p[0], top, p[2], r, nav_mesh::agentColor(crowdAgent->targetState, 192),
                          2.0f);
        // The arrow is as long as the velocity, so its tip marks where the agent would be after
        // one second. The head size of 0 leaves the tail plain.
        duDebugDrawArrow(_debugDrawer.get(), p[0], top, p[2], p[0] + v[0], top + v[1], p[2] + v[2], 0.0f, 0.4f,
                         duRGBA(0, 0, 0, 160), 2.0f);
    }
}

// Posts at both ends, a ring of each end's reach and an arc between them, arrowed at the end
// (and at the start when the link runs both ways).
void NavMesh::drawOffMeshConnections()
{
    const OffMeshConnections& links = *_offMeshConnections;
    const unsigned int postColor = duRGBA(0, 0, 0, 64);
    // One line batch covers all links. The append helpers below only add vertices, so they need
    // this open batch and the matching end.
    _debugDrawer->begin(DU_DRAW_LINES, 2.0f);
    for (int i = 0; i < links.count; ++i) {
        const float* v = links.vertices + i * 6;
        const float r = links.radii[i];
        // Visits the start at v and the end at v + 3, as each link stores its two points one after
        // the other.
        for (const float* end : {v, v + 3}) {
            _debugDrawer->vertex(end[0], end[1], end[2], postColor);
            // The post is 0.2 high, and the ring below is set at half that height.
            _debugDrawer->vertex(end[0], end[1] + 0.2f, end[2], postColor);
            duAppendCircle(_debugDrawer.get(), end[0], end[1] + 0.1f, end[2], r, postColor);
        }
        const float startArrow = (links.directions[i] & DT_OFFMESH_CON_BIDIR) ? 0.6f : 0.0f;
        // The arc rises by a quarter of the link's length: ends 8 units apart give a peak 2 above
        // the straight line.
        duAppendArc(_debugDrawer.get(), v[0], v[1], v[2], v[3], v[4], v[5], 0.25f, startArrow, 0.6f,
                    duRGBA(192, 0, 128, 192));
    }
    _debugDrawer->end();
}

}  // namespace engine
