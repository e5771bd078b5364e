/*
 * Moves a node along a row of equal parabolas laid over a straight line from start to end. Each
 * update works out the offset for t and adds it to a start position shifted by outside movement.
 * The absolute variant knows its end from creation but can derive the delta only in
 * startWithTarget(), which must run before update().
 */
#include "action/JumpBy.h"

#include "scene/Node.h"

#include <cmath>

namespace engine {

bool JumpBy::initWithDuration(float duration, const Vec2& delta, float height, int jumps)
{
    ActionInterval::initWithDuration(duration);
    if (jumps >= 0) {
        _delta = delta;
        _height = height;
        _jumps = jumps;
    }
    return true;
}

void JumpBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target) _previousPosition = _startPosition = target->getPosition();
}

void JumpBy::update(float t)
{
    if (!_target) return;
    // Progress within the current hop. With 2 jumps, t = 0.25 gives 0.5, where the arc peaks at
    // 0.5 × 0.5 × 4 × height = height; t = 0.5 gives 0, back on the line. With 0 jumps the node
    // just follows the line.
    const float frac = std::fmod(static_cast<float>(_jumps) * t, 1.0f);
    const float y = (1.0f - frac) * (frac * (_height * 4.0f)) + _delta.y * t;
    const float x = _delta.x * t;
    _startPosition += _target->getPosition() - _previousPosition;
    const Vec2 position = _startPosition + Vec2(x, y);
    _target->setPosition(position);
    _previousPosition = position;
}

// ---- JumpTo -------------------------------------------------------------------------------------

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps)
{
    return createWithInitializer<JumpTo>([&](JumpTo* action) {
        // The end position travels in the delta slot until the start is known.
        action->initWithDuration(duration, position, height, jumps);
        // Kept apart because a start overwrites _delta, while clone() and later starts still need
        // the end.
        action->_endPosition = action->_delta;
        return true;
    });
}

JumpTo* JumpTo::clone() const { return create(_duration, _endPosition, _height, _jumps); }

void JumpTo::startWithTarget(Node* target)
{
    JumpBy::startWithTarget(target);
    if (target) _delta = _endPosition - _startPosition;
    _setOutPosition = _startPosition;
}

void JumpTo::update(float t)
{
    JumpBy::update(t);
    // start + (end - start) can miss the end by a rounding: the last step lands on the end itself.
    if (t != 1.0f || !_target) return;
    _previousPosition = _endPosition + (_startPosition - _setOutPosition);
    _target->setPosition(_previousPosition);
}

}  // namespace engine
