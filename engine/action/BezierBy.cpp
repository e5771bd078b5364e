/*
 * Moves a node along a cubic curve whose points are offsets from where the node stood at the
 * start. Each update computes the curve offset for t, adds it to a start position corrected for
 * outside movement, and remembers the position it set for the next comparison. The absolute
 * variant keeps its given points apart and turns them into offsets at every start, so
 * startWithTarget() must run before update().
 */
#include "action/BezierBy.h"

#include "action/TweenFunction.h"
#include "scene/Node.h"

namespace engine {

bool BezierBy::initWithDuration(float duration, const BezierConfig& config)
{
    ActionInterval::initWithDuration(duration);
    _config = config;
    return true;
}

void BezierBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target) _previousPosition = _startPosition = target->getPosition();
}

void BezierBy::update(float t)
{
    if (!_target) return;
    const float x = tweenfunc::bezieratFunction(0.0f, _config.controlPoint1.x, _config.controlPoint2.x,
                                                _config.endPosition.x, t);
    const float y = tweenfunc::bezieratFunction(0.0f, _config.controlPoint1.y, _config.controlPoint2.y,
                                                _config.endPosition.y, t);
    // Whatever moved the node since the last update shifts the whole path: left at x 30 and found
    // at 34, the start moves on by 4.
    _startPosition += _target->getPosition() - _previousPosition;
    const Vec2 position = _startPosition + Vec2(x, y);
    _target->setPosition(position);
    _previousPosition = position;
}

// ---- BezierTo -----------------------------------------------------------------------------------

BezierTo* BezierTo::create(float duration, const BezierConfig& config)
{
    return createWithInitializer<BezierTo>([&](BezierTo* action) {
        action->_toConfig = config;
        return action->initWithDuration(duration, config);
    });
}

BezierTo* BezierTo::clone() const { return create(_duration, _toConfig); }

void BezierTo::startWithTarget(Node* target)
{
    BezierBy::startWithTarget(target);
    // Taken from _toConfig, not from _config, so that a second start from elsewhere does not
    // subtract a start position twice.
    _config.controlPoint1 = _toConfig.controlPoint1 - _startPosition;
    _config.controlPoint2 = _toConfig.controlPoint2 - _startPosition;
    _config.endPosition = _toConfig.endPosition - _startPosition;
    _setOutPosition = _startPosition;
}

void BezierTo::update(float t)
{
    BezierBy::update(t);
    // start + (end - start) can miss the end by a rounding: the last step lands on the end itself.
    if (t != 1.0f || !_target) return;
    _previousPosition = _toConfig.endPosition + (_startPosition - _setOutPosition);
    _target->setPosition(_previousPosition);
}

}  // namespace engine
