/*
 * Turns a node over time, either to given angles or by given angles, on its two rotation skews or
 * on three axes. Both actions read the node's angles when they start and then set start plus turn
 * times t on every update, so nothing is added up from frame to frame and rounding errors do not
 * grow. They differ in the turn: one works it out at each start from the wrapped start angle and
 * the destination, the other uses its stored angles unchanged. Without a target, starting reads no
 * angles and updates do nothing.
 */
#include "action/RotateTo.h"

#include "scene/Node.h"

#include <cmath>

namespace engine {

namespace {
namespace rotate_to {

/// The node's angles: its 3D rotation, or its two rotation skews with z kept as it was.
void readStartAngles(const Node* node, bool is3D, Vec3* start)
{
    if (is3D) {
        *start = node->getRotation3D();
    } else {
        start->x = node->getRotationSkewX();
        start->y = node->getRotationSkewY();
    }
}

/// Wraps `start` into (-360, 360) and picks the turn to `destination`, corrected once by 360
/// towards the shorter way.
void calculateAngles(float& start, float& difference, float destination)
{
    // fmod keeps the sign of its first argument, so 730 becomes 10 and -730 becomes -10.
    start = start > 0.0f ? std::fmod(start, 360.0f) : std::fmod(start, -360.0f);
    difference = destination - start;
    // From 350 to 10 the difference is -340, which becomes 20: the node turns forward through 360
    // and ends at 370, the same direction as 10. A difference of exactly 180 or -180 is left as it
    // is.
    if (difference > 180.0f) difference -= 360.0f;
    if (difference < -180.0f) difference += 360.0f;
}

/// Sets start + turn × t: in 3D, as one plain rotation when both skews agree, else per skew.
void rotateApply(Node* node, bool is3D, const Vec3& start, const Vec3& turn, float t)
{
    if (is3D) {
        node->setRotation3D(Vec3(start.x + turn.x * t, start.y + turn.y * t, start.z + turn.z * t));
    } else if (start.x == start.y && turn.x == turn.y) {
        node->setRotation(start.x + turn.x * t);
    } else {
        node->setRotationSkewX(start.x + turn.x * t);
        node->setRotationSkewY(start.y + turn.y * t);
    }
}

}  // namespace rotate_to
}  // namespace

// ---- RotateTo -----------------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float angle)
{
    // The angle goes into both x and y, so a node whose skews are equal at the start is turned by
    // the single setRotation call in rotateApply.
    return createWithInitializer<RotateTo>(
        [=](RotateTo* action) { return action->initWithDuration(duration, Vec3(angle, angle, 0.0f), false); });
}

bool RotateTo::initWithDuration(float duration, const Vec3& destination, bool is3D)
{
    ActionInterval::initWithDuration(duration);
    _destination = destination;
    _is3D = is3D;
    return true;
}

RotateTo* RotateTo::clone() const
{
    return createWithInitializer<RotateTo>(
        [this](RotateTo* action) { return action->initWithDuration(_duration, _destination, _is3D); });
}

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // Reading the angles here and not at creation lets a clone or a restarted action turn from
    // wherever the node stands at that moment.
    rotate_to::readStartAngles(target, _is3D, &_start);
    rotate_to::calculateAngles(_start.x, _difference.x, _destination.x);
    rotate_to::calculateAngles(_start.y, _difference.y, _destination.y);
    // For a skew turn this z result has no effect, since rotateApply uses z only in 3D.
    rotate_to::calculateAngles(_start.z, _difference.z, _destination.z);
}

void RotateTo::update(float t)
{
    if (_target) rotate_to::rotateApply(_target, _is3D, _start, _difference, t);
}

// ---- RotateBy -----------------------------------------------------------------------------------

RotateBy* RotateBy::create(float duration, float angle) { return create(duration, angle, angle); }

RotateBy* RotateBy::create(float duration, float deltaX, float deltaY)
{
    return createWithInitializer<RotateBy>(
        [=](RotateBy* action) { return action->initWithDuration(duration, Vec3(deltaX, deltaY, 0.0f), false); });
}

RotateBy* RotateBy::create(float duration, const Vec3& deltaAngles)
{
    return createWithInitializer<RotateBy>(
        [&](RotateBy* action) { return action->initWithDuration(duration, deltaAngles, true); });
}

bool RotateBy::initWithDuration(float duration, const Vec3& delta, bool is3D)
{
    ActionInterval::initWithDuration(duration);
    _delta = delta;
    _is3D = is3D;
    return true;
}

RotateBy* RotateBy::clone() const
{
    return createWithInitializer<RotateBy>([this](RotateBy* action) { return action->initWithDuration(_duration, _delta, _is3D); });
}

RotateBy* RotateBy::reverse() const
{
    const Vec3 negated(-_delta.x, -_delta.y, -_delta.z);
    return createWithInitializer<RotateBy>([&](RotateBy* action) { return action->initWithDuration(_duration, negated, _is3D); });
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // The start is not wrapped and the turn is not shortened: 350 turned by 720 ends at 1070,
    // after two full turns.
    if (target) rotate_to::readStartAngles(target, _is3D, &_start);
}

void RotateBy::update(float t)
{
    if (_target) rotate_to::rotateApply(_target, _is3D, _start, _delta, t);
}

}  // namespace engine
