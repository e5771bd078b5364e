/*
 * Keeps one cylinder in a Detour tile cache in step with its owner node. setTileCache puts it in;
 * preUpdate then carries a changed node position or size into the cache, and postUpdate carries
 * the cylinder back to the node, each under its own sync flag bit. Both syncs use the obstacle
 * without a null check, so they must run behind isInTileCache.
 */
#include "3d/NavMeshObstacle.h"

#include <DetourTileCache.h>

#include "scene/Node.h"

namespace engine {

NavMeshObstacle* NavMeshObstacle::create(float radius, float height)
{
    return createAutoreleased<NavMeshObstacle>(radius, height);
}

bool NavMeshObstacle::init(float radius, float height)
{
    // Written as !(x > 0) so that NaN is refused along with zero and negative sizes.
    if (!Component::init() || !(radius > 0.0f) || !(height > 0.0f)) return false;
    _radius = radius;
    _height = height;
    setName("NavMeshObstacle");
    return true;
}

bool NavMeshObstacle::setTileCache(dtTileCache* tileCache)
{
    // This still uses the old cache, which must be alive when another one, or null, is set.
    if (isInTileCache()) _tileCache->removeObstacle(_obstacleId);
    _obstacleId = 0;
    _tileCache = tileCache;
    if (!_tileCache) return true;
    return getOwner() && addToTileCache(ownerWorldPosition());
}

bool NavMeshObstacle::isInTileCache() const
{
    if (!_tileCache || !_obstacleId) return false;
    const dtTileCacheObstacle* obstacle = _tileCache->getObstacleByRef(_obstacleId);
    // An obstacle on its way out counts as gone, as does a reference the cache no longer knows.
    return obstacle && (obstacle->state == DT_OBSTACLE_PROCESSING || obstacle->state == DT_OBSTACLE_PROCESSED);
}

bool NavMeshObstacle::addToTileCache(const Vec3& position)
{
    const float at[3] = {position.x, position.y, position.z};
    dtObstacleRef reference = 0;
    if (dtStatusFailed(_tileCache->addObstacle(at, _radius, _height, &reference))) return false;
    _obstacleId = reference;
    return true;
}

Vec3 NavMeshObstacle::ownerWorldPosition() const
{
    const Mat4 world = getOwner()->getNodeToWorldTransform();
    return Vec3(world.m[12], world.m[13], world.m[14]);
}

void NavMeshObstacle::preUpdate(float /*deltaTime*/)
{
    if ((_syncFlag & NODE_TO_OBSTACLE) && getOwner() && isInTileCache()) syncToObstacle();
}

void NavMeshObstacle::postUpdate(float /*deltaTime*/)
{
    if ((_syncFlag & OBSTACLE_TO_NODE) && getOwner() && isInTileCache()) syncToNode();
}

// Moved or resized: the tile cache has no move, so the obstacle is taken out and put back.
// A move along any one axis counts.
void NavMeshObstacle::syncToObstacle()
{
    const dtTileCacheObstacle* obstacle = _tileCache->getObstacleByRef(_obstacleId);
    const Vec3 position = ownerWorldPosition();
    const float* current = obstacle->cylinder.pos;
    const bool moved = position.x != current[0] || position.y != current[1] || position.z != current[2];
    const bool resized = obstacle->cylinder.radius != _radius || obstacle->cylinder.height != _height;
    if (!moved && !resized) return;
    _tileCache->removeObstacle(_obstacleId);
    // removeObstacle only queues the removal, so the old reference could still resolve; clearing
    // it keeps isInTileCache false if the new add fails.
    _obstacleId = 0;
    addToTileCache(position);
}

void NavMeshObstacle::syncToNode()
{
    const dtTileCacheObstacle* obstacle = _tileCache->getObstacleByRef(_obstacleId);
    Vec3 position(obstacle->cylinder.pos[0], obstacle->cylinder.pos[1], obstacle->cylinder.pos[2]);
    // setPosition3D is relative to the parent: world x 12 under an unrotated, unscaled parent at x
    // 10 gives the node x 2.
    if (Node* parent = getOwner()->getParent()) parent->getWorldToNodeTransform().transformPoint(&position);
    getOwner()->setPosition3D(position);
    _radius = obstacle->cylinder.radius;
    _height = obstacle->cylinder.height;
}

}  // namespace engine
