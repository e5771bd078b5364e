/*
 * Moves a node linearly: each update sets the start position plus the delta times t. Before that,
 * the difference between where the node is and where the last update put it is added to the start,
 * so several movements on one node add up. The absolute variant reuses this by turning its end
 * into a delta at each start, then corrects the last step. startWithTarget() must come before
 * update(), as it records the positions compared.
 */
#include "action/MoveBy.h"

#include "scene/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return create(duration, Vec3(delta.x, delta.y, 0.0f)); }

MoveBy* MoveBy::create(float duration, const Vec3& delta)
{
    return createWithInitializer<MoveBy>([&](MoveBy* action) { return action->initWithDuration(duration, delta); });
}

bool MoveBy::initWithDuration(float duration, const Vec3& delta)
{
    ActionInterval::initWithDuration(duration);
    _positionDelta = delta;
    return true;
}

MoveBy* MoveBy::clone() const { return create(_duration, _positionDelta); }

MoveBy* MoveBy::reverse() const { return create(_duration, -_positionDelta); }

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target) _previousPosition = _startPosition = target->getPosition3D();
}

void MoveBy::update(float t)
{
    if (!_target) return;
    _startPosition += _target->getPosition3D() - _previousPosition;
    const Vec3 position = _startPosition + _positionDelta * t;
    _target->setPosition3D(position);
    _previousPosition = position;
}

// ---- MoveTo -------------------------------------------------------------------------------------

MoveTo* MoveTo::create(float duration, const Vec2& position)
{
    return create(duration, Vec3(position.x, position.y, 0.0f));
}

MoveTo* MoveTo::create(float duration, const Vec3& position)
{
    return createWithInitializer<MoveTo>([&](MoveTo* action) { return action->initWithDuration(duration, position); });
}

bool MoveTo::initWithDuration(float duration, const Vec3& position)
{
    ActionInterval::initWithDuration(duration);
    _endPosition = position;
    return true;
}

MoveTo* MoveTo::clone() const { return create(_duration, _endPosition); }

void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    // Recomputed at every start, so a repeated move sets out from wherever the node then is.
    if (target) _positionDelta = _endPosition - target->getPosition3D();
    _setOutPosition = _startPosition;
}

void MoveTo::update(float t)
{
    MoveBy::update(t);
    // start + (end - start) can miss the end by a rounding: the last step lands on the end itself.
    if (t != 1.0f || !_target) return;
    // With an end of x 100 and 5 of outside movement, this lands on 105. Recording it as the
    // previous position keeps a later update from taking the correction for outside movement.
    _previousPosition = _endPosition + (_startPosition - _setOutPosition);
    _target->setPosition3D(_previousPosition);
}

}  // namespace engine
