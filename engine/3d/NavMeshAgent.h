#pragma once

#include <functional>

#include "math/Vec3.h"
#include "scene/Component.h"

class dtCrowd;
class dtNavMeshQuery;

namespace engine {

/// A crowd agent walking a navigation mesh for its owner node: the node's position feeds the
/// agent before each crowd step and the agent's position moves the node after it.
class NavMeshAgent : public Component {
public:
    enum NavMeshAgentSyncFlag { NONE = 0, NODE_TO_AGENT = 1, AGENT_TO_NODE = 2, NODE_AND_NODE = 3 };
    using MoveCallback = std::function<void(NavMeshAgent*, float)>;

    /// Crowd parameters of the agent. A range or weight left at 0 when the agent joins a mesh
    /// takes its usual value from the radius (collision query 12 radii, path optimisation 30).
    struct Parameters {
        float radius = 0.6f;
        float height = 2.0f;
        float maxAcceleration = 8.0f;
        float maxSpeed = 3.5f;
        float collisionQueryRange = 0.0f;
        float pathOptimizationRange = 0.0f;
        float separationWeight = 2.0f;
        /// Crowd update flags: turn anticipation, visibility and topology path optimisation.
        unsigned char updateFlags = 1 | 8 | 16;
        unsigned char obstacleAvoidanceType = 0;
        unsigned char queryFilterType = 0;
    };

    /// An agent with `parameters`; autoreleased.
    static NavMeshAgent* create(const Parameters& parameters);

    /// Walks to `destination`, or stands still when it is off the mesh (no polygon near it);
    /// `callback` (may be empty) hears the time since the move began.
    void move(const Vec3& destination, MoveCallback callback = MoveCallback());
    void setSyncFlag(int flag) { _syncFlag = flag; }
    /// 0 not on the mesh, 1 walking, 2 on an off-mesh link.
    int getState() const { return _state; }
    const Parameters& getParameters() const { return _parameters; }
    /// New parameters, handed to the crowd at the next node-to-agent sync.
    void setParameters(const Parameters& parameters);
    /// Whether the owner turns to face the way it walks (after each update that moves it by
    /// more than 0.3 units per second along some axis).
    void setAutoOrientation(bool enabled) { _autoOrientation = enabled; }
    bool isAutoOrientation() const { return _autoOrientation; }
    /// The owner's facing direction in its own space (default +z), turned toward the velocity.
    void setOrientationRefAxes(const Vec3& axis) { _rotRefAxes = axis; }
    const Vec3& getOrientationRefAxes() const { return _rotRefAxes; }
    /// The crowd agent's current velocity.
    Vec3 getVelocity() const;

    /// Called by the mesh when the agent joins its crowd.
    void setNavMeshQuery(dtNavMeshQuery* query) { _query = query; }
    void setCrowd(dtCrowd* crowd, int agentId)
    {
        _crowd = crowd;
        _agentId = agentId;
    }
    int getAgentId() const { return _agentId; }
    void preUpdate(float deltaTime);
    void postUpdate(float deltaTime);

private:
    NavMeshAgent() = default;
    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
    using Component::init;
    bool init(const Parameters& parameters);
    void syncToAgent();
    void syncToNode();
    void faceVelocity(const float* velocity);

    Parameters _parameters;
    int _syncFlag = NODE_AND_NODE;
    MoveCallback _moveCallback;
    Vec3 _destination;
    Vec3 _rotRefAxes{0.0f, 0.0f, 1.0f};
    int _state = 0;
    bool _autoOrientation = false;
    int _agentId = -1;
    bool _parametersChanged = false;
    bool _needMove = false;
    float _totalTimeAfterMove = 0.0f;
    dtCrowd* _crowd = nullptr;
    dtNavMeshQuery* _query = nullptr;
};

}  // namespace engine
