#include "3d/NavMeshAgent.h"

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include "scene/Node.h"

namespace engine {

NavMeshAgent* NavMeshAgent::create(const Parameters& parameters)
{
    return createAutoreleased<NavMeshAgent>(parameters);
}

bool NavMeshAgent::init(const Parameters& parameters)
{
    if (!Component::init()) return false;
    _parameters = parameters;
    setName("NavMeshAgent");
    return true;
}

void NavMeshAgent::move(const Vec3& destination, MoveCallback callback)
{
    _destination = destination;
    _moveCallback = std::move(callback);
    _needMove = true;
}

Vec3 NavMeshAgent::getVelocity() const
{
    if (!_crowd || _agentId < 0) return Vec3();
    const float* velocity = _crowd->getAgent(_agentId)->vel;
    return Vec3(velocity[0], velocity[1], velocity[2]);
}

void NavMeshAgent::preUpdate(float deltaTime)
{
    if (_state != 0) {
        _totalTimeAfterMove += deltaTime;
        if (_moveCallback) _moveCallback(this, _totalTimeAfterMove);
    }
    if (_syncFlag & NODE_TO_AGENT) syncToAgent();
    if (_needMove && _crowd && _query && _agentId >= 0 && _state != 2) {
        _state = 1;
        _totalTimeAfterMove = 0.0f;
        dtPolyRef target = 0;
        float nearest[3];
        const float destination[3] = {_destination.x, _destination.y, _destination.z};
        _query->findNearestPoly(destination, _crowd->getQueryHalfExtents(), _crowd->getFilter(0), &target, nearest);
        if (target) _crowd->requestMoveTarget(_agentId, target, nearest);
        _needMove = false;
    }
}

void NavMeshAgent::postUpdate(float /*deltaTime*/)
{
    if (_syncFlag & AGENT_TO_NODE) syncToNode();
}

void NavMeshAgent::syncToAgent()
{
    if (!_crowd || _agentId < 0 || !getOwner()) return;
    dtCrowdAgent* agent = _crowd->getEditableAgent(_agentId);
    const Mat4 world = getOwner()->getNodeToWorldTransform();
    agent->npos[0] = world.m[12];
    agent->npos[1] = world.m[13];
    agent->npos[2] = world.m[14];
}

void NavMeshAgent::syncToNode()
{
    if (!_crowd || _agentId < 0 || !getOwner()) return;
    const dtCrowdAgent* agent = _crowd->getAgent(_agentId);
    Vec3 position(agent->npos[0], agent->npos[1], agent->npos[2]);
    if (Node* parent = getOwner()->getParent()) parent->getWorldToNodeTransform().transformPoint(&position);
    getOwner()->setPosition3D(position);
    _state = agent->state;
}

}  // namespace engine
