/*
 * Moves a node's three scale factors in a straight line from their values at the start to an end
 * value, or to a multiple of the start. Starting stores the start scales and the deltas, and
 * updating sets start plus delta times t, so both actions share one update and differ only in how
 * the deltas are worked out.
 */
#include "action/ScaleTo.h"

#include "scene/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scale)
{
    return createWithInitializer<ScaleTo>([=](ScaleTo* action) { return action->initWithDuration(duration, scale, scale, scale); });
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY)
{
    // The z factor is a real end value too: a node with a z scale of 3 is brought to 1 during the
    // run.
    return createWithInitializer<ScaleTo>([=](ScaleTo* action) { return action->initWithDuration(duration, scaleX, scaleY, 1.0f); });
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY, float scaleZ)
{
    ActionInterval::initWithDuration(duration);
    _endScaleX = scaleX;
    _endScaleY = scaleY;
    _endScaleZ = scaleZ;
    return true;
}

ScaleTo* ScaleTo::clone() const
{
    return createWithInitializer<ScaleTo>(
        [this](ScaleTo* action) { return action->initWithDuration(_duration, _endScaleX, _endScaleY, _endScaleZ); });
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
    _startScaleZ = target->getScaleZ();
    _deltaX = _endScaleX - _startScaleX;
    _deltaY = _endScaleY - _startScaleY;
    _deltaZ = _endScaleZ - _startScaleZ;
}

void ScaleTo::update(float t)
{
    if (!_target) return;
    _target->setScaleX(_startScaleX + _deltaX * t);
    _target->setScaleY(_startScaleY + _deltaY * t);
    _target->setScaleZ(_startScaleZ + _deltaZ * t);
}

// ---- ScaleBy ------------------------------------------------------------------------------------

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY, float scaleZ)
{
    return createWithInitializer<ScaleBy>(
        [=](ScaleBy* action) { return action->initWithDuration(duration, scaleX, scaleY, scaleZ); });
}

ScaleBy* ScaleBy::clone() const { return create(_duration, _endScaleX, _endScaleY, _endScaleZ); }

// Scaling by 2 is undone by scaling by 0.5. The division needs factors other than 0.
ScaleBy* ScaleBy::reverse() const { return create(_duration, 1.0f / _endScaleX, 1.0f / _endScaleY, 1.0f / _endScaleZ); }

void ScaleBy::startWithTarget(Node* target)
{
    ScaleTo::startWithTarget(target);
    // The base start must run first, as it reads the start scales. Its deltas treat the factors as
    // end values and are replaced here: from 3 with a factor of 2 it gives -1, while this gives 3
    // × 2 - 3 = 3, so the node ends at 6.
    _deltaX = _startScaleX * _endScaleX - _startScaleX;
    _deltaY = _startScaleY * _endScaleY - _startScaleY;
    _deltaZ = _startScaleZ * _endScaleZ - _startScaleZ;
}

}  // namespace engine
