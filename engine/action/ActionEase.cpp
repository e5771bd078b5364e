/*
 * Runs an inner action along a curve. The ease inherits step() from ActionInterval, which computes
 * linear progress from the ease's own elapsed time and calls update(); the overrides bend that
 * value and pass it to the inner action's update(). The inner action is started and stopped with
 * the ease but not stepped by it, so its own elapsed time does not advance.
 */
#include "action/ActionEase.h"

#include "base/Log.h"

namespace engine {

ActionEase::~ActionEase() { safeRelease(_inner); }

bool ActionEase::initWithAction(ActionInterval* action)
{
    if (!action) {
        log("ActionEase: no action to ease");
        return false;
    }
    // The duration is copied: an ease around a 2-second action lasts 2 seconds, even if the inner
    // action's duration is changed later.
    initWithDuration(action->getDuration());
    assignRetained(_inner, action);
    return true;
}

// Needs a successful initWithAction(), since `_inner` is used without a check. The inner action
// must be started too, or its update() would have no target to change.
void ActionEase::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop()
{
    _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) { _inner->update(t); }

// Only the rate and elastic curves read `parameter`; CurveEase passes 0 for the others.
float easeCurveValue(EaseCurve curve, float t, float parameter)
{
    using namespace tweenfunc;
    // There is no default case, so compilers that check enum switches can point out a curve added
    // without one.
    switch (curve) {
    case EaseCurve::RateIn: return easeIn(t, parameter);
    case EaseCurve::RateOut: return easeOut(t, parameter);
    case EaseCurve::RateInOut: return easeInOut(t, parameter);
    case EaseCurve::ElasticIn: return elasticEaseIn(t, parameter);
    case EaseCurve::ElasticOut: return elasticEaseOut(t, parameter);
    case EaseCurve::ElasticInOut: return elasticEaseInOut(t, parameter);
    case EaseCurve::BounceIn: return bounceEaseIn(t);
    case EaseCurve::BounceOut: return bounceEaseOut(t);
    case EaseCurve::BounceInOut: return bounceEaseInOut(t);
    case EaseCurve::ExponentialIn: return expoEaseIn(t);
    case EaseCurve::ExponentialOut: return expoEaseOut(t);
    case EaseCurve::ExponentialInOut: return expoEaseInOut(t);
    case EaseCurve::SineIn: return sineEaseIn(t);
    case EaseCurve::SineOut: return sineEaseOut(t);
    case EaseCurve::SineInOut: return sineEaseInOut(t);
    case EaseCurve::BackIn: return backEaseIn(t);
    case EaseCurve::BackOut: return backEaseOut(t);
    case EaseCurve::BackInOut: return backEaseInOut(t);
    case EaseCurve::QuadraticIn: return quadEaseIn(t);
    case EaseCurve::QuadraticOut: return quadEaseOut(t);
    case EaseCurve::QuadraticInOut: return quadEaseInOut(t);
    case EaseCurve::QuarticIn: return quartEaseIn(t);
    case EaseCurve::QuarticInOut: return quartEaseInOut(t);
    case EaseCurve::QuinticIn: return quintEaseIn(t);
    case EaseCurve::QuinticOut: return quintEaseOut(t);
    case EaseCurve::QuinticInOut: return quintEaseInOut(t);
    case EaseCurve::CircleIn: return circEaseIn(t);
    case EaseCurve::CircleOut: return circEaseOut(t);
    case EaseCurve::CircleInOut: return circEaseInOut(t);
    case EaseCurve::CubicIn: return cubicEaseIn(t);
    case EaseCurve::CubicOut: return cubicEaseOut(t);
    case EaseCurve::CubicInOut: return cubicEaseInOut(t);
    }
    // Reached only by a value outside the enumerators, for which progress stays linear.
    return t;
}

// ---- rate and elastic bases ---------------------------------------------------------------------

bool EaseRateAction::initWithAction(ActionInterval* action, float rate)
{
    // The base rejects a null action, and the rate is then left untouched.
    if (!ActionEase::initWithAction(action)) return false;
    _rate = rate;
    return true;
}

bool EaseElastic::initWithAction(ActionInterval* action, float period)
{
    if (!ActionEase::initWithAction(action)) return false;
    _period = period;
    return true;
}

// ---- Bezier -------------------------------------------------------------------------------------

EaseBezierAction* EaseBezierAction::create(ActionInterval* action)
{
    return createWithInitializer<EaseBezierAction>([=](EaseBezierAction* ease) { return ease->initWithAction(action); });
}

void EaseBezierAction::setBezierParameters(float p0, float p1, float p2, float p3)
{
    _p0 = p0;
    _p1 = p1;
    _p2 = p2;
    _p3 = p3;
}

EaseBezierAction* EaseBezierAction::clone() const
{
    EaseBezierAction* ease = create(_inner->clone());
    // create() leaves the control values at 0, so they are copied separately; `ease` is null if
    // the inner action could not be cloned.
    if (ease) ease->setBezierParameters(_p0, _p1, _p2, _p3);
    return ease;
}

EaseBezierAction* EaseBezierAction::reverse() const
{
    EaseBezierAction* ease = create(_inner->reverse());
    if (ease) ease->setBezierParameters(_p3, _p2, _p1, _p0);
    return ease;
}

// While all four control values are 0 the curve yields 0 for every `t`, which holds the inner
// action at its start.
void EaseBezierAction::update(float t) { _inner->update(tweenfunc::bezieratFunction(_p0, _p1, _p2, _p3, t)); }

}  // namespace engine
