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

    /// Crowd parameters of the agent.
    struct Parameters {
        float radius = 0.6f;
        float height = 2.0f;
        float maxAcceleration = 8.0f;
        float maxSpeed = 3.5f;
    };

    /// An agent with `parameters`; autoreleased.
    static NavMeshAgent* create(const Parameters& parameters);

    /// Walks to `destination`; `callback` (may be empty) hears the time since the move began.
    void move(const Vec3& destination, MoveCallback callback = MoveCallback());
    void setSyncFlag(int flag) { _syncFlag = flag; }
    /// 0 not on the mesh, 1 walking, 2 on an off-mesh link.
    int getState() const { return _state; }
    const Parameters& getParameters() const { return _parameters; }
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

    Parameters _parameters;
    int _syncFlag = NODE_AND_NODE;
    MoveCallback _moveCallback;
    Vec3 _destination;
    int _state = 0;
    int _agentId = -1;
    bool _needMove = false;
    float _totalTimeAfterMove = 0.0f;
    dtCrowd* _crowd = nullptr;
    dtNavMeshQuery* _query = nullptr;
};

}  // namespace engine
