#pragma once

#include "math/Vec3.h"
#include "scene/Component.h"

class dtTileCache;

namespace engine {

/// A temporary cylinder obstacle of a navigation mesh's tile cache for its owner node: paths
/// and agents go around it. The node's position can move the obstacle before each update, and
/// the obstacle can place the node after it.
class NavMeshObstacle : public Component {
public:
    enum NavMeshObstacleSyncFlag { NONE = 0, NODE_TO_OBSTACLE = 1, OBSTACLE_TO_NODE = 2, NODE_AND_NODE = 3 };

    /// An obstacle `radius` wide and `height` tall, standing on its owner's position;
    /// autoreleased, or null when either size is not above 0.
    static NavMeshObstacle* create(float radius, float height);

    void setSyncFlag(int flag) { _syncFlag = flag; }
    int getSyncFlag() const { return _syncFlag; }
    /// New sizes, taken by the tile cache at the next update.
    void setRadius(float radius) { _radius = radius; }
    float getRadius() const { return _radius; }
    void setHeight(float height) { _height = height; }
    float getHeight() const { return _height; }

    /// Called by the mesh: puts the obstacle into `tileCache` at the owner's world position
    /// (false when the cache is full or the component has no owner), or takes it out (null).
    bool setTileCache(dtTileCache* tileCache);
    /// Whether the tile cache holds the obstacle.
    bool isInTileCache() const;
    void preUpdate(float deltaTime);
    void postUpdate(float deltaTime);

private:
    NavMeshObstacle() = default;
    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
    using Component::init;
    bool init(float radius, float height);
    bool addToTileCache(const Vec3& position);
    Vec3 ownerWorldPosition() const;
    void syncToObstacle();
    void syncToNode();

    int _syncFlag = NODE_AND_NODE;
    float _radius = 0.0f;
    float _height = 0.0f;
    unsigned int _obstacleId = 0;
    dtTileCache* _tileCache = nullptr;
};

}  // namespace engine
