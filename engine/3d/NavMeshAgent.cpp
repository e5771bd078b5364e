/*
 * Moves a node along a navigation mesh by trading data with a Detour crowd agent each frame.
 * Requests made through move and setParameters are only stored, and reach the crowd in preUpdate,
 * which also copies the node's world position into the agent. After the crowd step, postUpdate
 * brings the agent's position and state back to the node and may turn it along its velocity. The
 * sync flags switch each direction on or off, and the crowd exchanges are skipped until a crowd
 * and an agent id of 0 or more are set.
 */
#include "3d/NavMeshAgent.h"

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "scene/Node.h"

namespace engine {

namespace {
namespace nav_mesh_agent {

constexpr float kTurningSpeed = 0.3f;  // slower along every axis: the owner keeps its facing

// The rotation turning unit vector `from` onto unit vector `to`; a half turn about some axis
// across `from` when they are opposite.
Quaternion rotationBetween(const Vec3& from, const Vec3& to)
{
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    const float cosine = std::max(-1.0f, std::min(1.0f, from.dot(to)));
    Vec3 axis;
    Vec3::cross(from, to, &axis);
    if (axis.lengthSquared() < 1e-12f) {
        if (cosine > 0.0f) return Quaternion::identity();
        // Opposite vectors have no cross product to turn about, so any perpendicular axis serves.
        // For `from` (0, 0, 1) and `to` (0, 0, -1), crossing with x gives (0, 1, 0), a half turn
        // about y. A `from` close to x is crossed with y instead, since x would give almost
        // nothing.
        Vec3::cross(from, std::fabs(from.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0), &axis);
    }
    axis.normalize();
    return Quaternion(axis, std::acos(cosine));
}

}  // namespace nav_mesh_agent
}  // namespace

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

void NavMeshAgent::setParameters(const Parameters& parameters)
{
    _parameters = parameters;
    _parametersChanged = true;
}

// A second call before the next pre-update replaces the first destination and callback.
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
    // On an off-mesh link (state 2) the request stays pending, and goes out in the first
    // pre-update after the link is left.
    if (_needMove && _crowd && _query && _agentId >= 0 && _state != 2) {
        _state = 1;
        _totalTimeAfterMove = 0.0f;
        dtPolyRef target = 0;
        float nearest[3];
        const float destination[3] = {_destination.x, _destination.y, _destination.z};
        _query->findNearestPoly(destination, _crowd->getQueryHalfExtents(), _crowd->getFilter(0), &target, nearest);
        // No polygon near the destination: the agent stands still rather than going on to
        // where it was sent before.
        if (target) {
            _crowd->requestMoveTarget(_agentId, target, nearest);
        } else {
            _crowd->resetMoveTarget(_agentId);
        }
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
    if (_parametersChanged) {
        // Starting from the agent's present values lets a range of 0 keep what the crowd already
        // uses.
        dtCrowdAgentParams params = agent->params;
        params.radius = _parameters.radius;
        params.height = _parameters.height;
        params.maxAcceleration = _parameters.maxAcceleration;
        params.maxSpeed = _parameters.maxSpeed;
        if (_parameters.collisionQueryRange > 0.0f) params.collisionQueryRange = _parameters.collisionQueryRange;
        if (_parameters.pathOptimizationRange > 0.0f) params.pathOptimizationRange = _parameters.pathOptimizationRange;
        params.separationWeight = _parameters.separationWeight;
        params.updateFlags = _parameters.updateFlags;
        params.obstacleAvoidanceType = _parameters.obstacleAvoidanceType;
        params.queryFilterType = _parameters.queryFilterType;
        _crowd->updateAgentParameters(_agentId, &params);
        _parametersChanged = false;
    }
}

void NavMeshAgent::syncToNode()
{
    if (!_crowd || _agentId < 0 || !getOwner()) return;
    const dtCrowdAgent* agent = _crowd->getAgent(_agentId);
    Vec3 position(agent->npos[0], agent->npos[1], agent->npos[2]);
    // The crowd works in world space while the node's position is relative to its parent.
    if (Node* parent = getOwner()->getParent()) parent->getWorldToNodeTransform().transformPoint(&position);
    getOwner()->setPosition3D(position);
    _state = agent->state;
    if (_autoOrientation) faceVelocity(agent->vel);
}

void NavMeshAgent::faceVelocity(const float* velocity)
{
    // The largest single component is tested, not the length: (0.25, 0, 0.25) is about 0.35 long
    // yet causes no turn.
    const float fastest = std::max({std::fabs(velocity[0]), std::fabs(velocity[1]), std::fabs(velocity[2])});
    if (fastest <= nav_mesh_agent::kTurningSpeed) return;
    Vec3 direction(velocity[0], velocity[1], velocity[2]);
    if (Node* parent = getOwner()->getParent()) parent->getWorldToNodeTransform().transformVector(&direction);
    direction.normalize();
    Vec3 axis = _rotRefAxes;
    axis.normalize();
    getOwner()->setRotationQuat(nav_mesh_agent::rotationBetween(axis, direction));
}

}  // namespace engine
