#pragma once

#include "action/ActionInterval.h"
#include "action/TweenFunction.h"

namespace engine {

/// Wraps an interval action and hands it eased progress: the ease is stepped by the manager,
/// the inner action is only updated, with f(t) in place of t.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;

    /// Takes the inner action's duration (0 becomes the epsilon) and retains it; false for null.
    bool initWithAction(ActionInterval* action);

    /// The wrapped action.
    virtual ActionInterval* getInnerAction() { return _inner; }

    /// Null: only the concrete eases can be copied.
    ActionEase* clone() const override { return nullptr; }
    /// Null: only the concrete eases can be reversed.
    ActionEase* reverse() const override { return nullptr; }
    /// Starts the ease, then the inner action, on `target`.
    void startWithTarget(Node* target) override;
    /// Stops the inner action, then the ease.
    void stop() override;
    /// Passes `t` to the inner action unchanged.
    void update(float t) override;

protected:
    ActionInterval* _inner = nullptr;
};

/// The curves of the ease classes; each class names its curve and the curve its reverse uses.
enum class EaseCurve {
    RateIn, RateOut, RateInOut,
    ElasticIn, ElasticOut, ElasticInOut,
    BounceIn, BounceOut, BounceInOut,
    ExponentialIn, ExponentialOut, ExponentialInOut,
    SineIn, SineOut, SineInOut,
    BackIn, BackOut, BackInOut,
    QuadraticIn, QuadraticOut, QuadraticInOut,
    QuarticIn, QuarticInOut,
    QuinticIn, QuinticOut, QuinticInOut,
    CircleIn, CircleOut, CircleInOut,
    CubicIn, CubicOut, CubicInOut,
};

/// The eased progress of `curve` at `t`; `parameter` is the rate or the period where the curve
/// takes one.
float easeCurveValue(EaseCurve curve, float t, float parameter);

/// The curve of a reversed ease: the exponential, sine, elastic, bounce and back families (and
/// the rate curves) swap in and out; the others keep their own curve.
constexpr EaseCurve reversedEaseCurve(EaseCurve curve)
{
    switch (curve) {
    case EaseCurve::ElasticIn: return EaseCurve::ElasticOut;
    case EaseCurve::ElasticOut: return EaseCurve::ElasticIn;
    case EaseCurve::BounceIn: return EaseCurve::BounceOut;
    case EaseCurve::BounceOut: return EaseCurve::BounceIn;
    case EaseCurve::ExponentialIn: return EaseCurve::ExponentialOut;
    case EaseCurve::ExponentialOut: return EaseCurve::ExponentialIn;
    case EaseCurve::SineIn: return EaseCurve::SineOut;
    case EaseCurve::SineOut: return EaseCurve::SineIn;
    case EaseCurve::BackIn: return EaseCurve::BackOut;
    case EaseCurve::BackOut: return EaseCurve::BackIn;
    default: return curve;
    }
}

/// An ease whose curve takes a rate.
class EaseRateAction : public ActionEase {
public:
    bool initWithAction(ActionInterval* action, float rate);
    float getRate() const { return _rate; }
    void setRate(float rate) { _rate = rate; }

protected:
    float _rate = 0.0f;
};

/// An ease whose curve oscillates with a period.
class EaseElastic : public ActionEase {
public:
    bool initWithAction(ActionInterval* action, float period = tweenfunc::kElasticDefaultPeriod);
    float getPeriod() const { return _period; }
    void setPeriod(float period) { _period = period; }

protected:
    float _period = 0.0f;
};

/// An ease whose curve bounces.
class EaseBounce : public ActionEase {};

/// An ease with a fixed curve, derived from `Base` (ActionEase, or EaseBounce for the bounces).
template <EaseCurve Curve, typename Base = ActionEase>
class CurveEase final : public Base {
public:
    /// A new ease around `action`; null when it is null or memory runs out.
    static CurveEase* create(ActionInterval* action)
    {
        return createWithInitializer<CurveEase>([=](CurveEase* ease) { return ease->initWithAction(action); });
    }

    CurveEase* clone() const override { return create(this->_inner->clone()); }
    /// The ease of the reversed curve around the inner action's reverse.
    ActionEase* reverse() const override
    {
        return CurveEase<reversedEaseCurve(Curve), Base>::create(this->_inner->reverse());
    }
    void update(float t) override { this->_inner->update(easeCurveValue(Curve, t, 0.0f)); }
};

/// An ease with a rate curve. Reversed: in and out take the reciprocal rate, in-out keeps it.
template <EaseCurve Curve>
class RateEase final : public EaseRateAction {
public:
    /// A new ease around `action` with `rate`; null when `action` is null or memory runs out.
    static RateEase* create(ActionInterval* action, float rate)
    {
        return createWithInitializer<RateEase>([=](RateEase* ease) { return ease->initWithAction(action, rate); });
    }

    RateEase* clone() const override { return create(_inner->clone(), _rate); }
    RateEase* reverse() const override
    {
        return create(_inner->reverse(), Curve == EaseCurve::RateInOut ? _rate : 1.0f / _rate);
    }
    void update(float t) override { _inner->update(easeCurveValue(Curve, t, _rate)); }
};

/// An ease with an elastic curve. Reversed: in and out swap, the period stays.
template <EaseCurve Curve>
class ElasticEase final : public EaseElastic {
public:
    /// A new ease around `action` with `period`; null when `action` is null or memory runs out.
    static ElasticEase* create(ActionInterval* action, float period = tweenfunc::kElasticDefaultPeriod)
    {
        return createWithInitializer<ElasticEase>([=](ElasticEase* ease) { return ease->initWithAction(action, period); });
    }

    ElasticEase* clone() const override { return create(_inner->clone(), _period); }
    ActionEase* reverse() const override
    {
        return ElasticEase<reversedEaseCurve(Curve)>::create(_inner->reverse(), _period);
    }
    void update(float t) override { _inner->update(easeCurveValue(Curve, t, _period)); }
};

using EaseIn = RateEase<EaseCurve::RateIn>;
using EaseOut = RateEase<EaseCurve::RateOut>;
using EaseInOut = RateEase<EaseCurve::RateInOut>;
using EaseElasticIn = ElasticEase<EaseCurve::ElasticIn>;
using EaseElasticOut = ElasticEase<EaseCurve::ElasticOut>;
using EaseElasticInOut = ElasticEase<EaseCurve::ElasticInOut>;
using EaseBounceIn = CurveEase<EaseCurve::BounceIn, EaseBounce>;
using EaseBounceOut = CurveEase<EaseCurve::BounceOut, EaseBounce>;
using EaseBounceInOut = CurveEase<EaseCurve::BounceInOut, EaseBounce>;
using EaseExponentialIn = CurveEase<EaseCurve::ExponentialIn>;
using EaseExponentialOut = CurveEase<EaseCurve::ExponentialOut>;
using EaseExponentialInOut = CurveEase<EaseCurve::ExponentialInOut>;
using EaseSineIn = CurveEase<EaseCurve::SineIn>;
using EaseSineOut = CurveEase<EaseCurve::SineOut>;
using EaseSineInOut = CurveEase<EaseCurve::SineInOut>;
using EaseBackIn = CurveEase<EaseCurve::BackIn>;
using EaseBackOut = CurveEase<EaseCurve::BackOut>;
using EaseBackInOut = CurveEase<EaseCurve::BackInOut>;
using EaseQuadraticActionIn = CurveEase<EaseCurve::QuadraticIn>;
using EaseQuadraticActionOut = CurveEase<EaseCurve::QuadraticOut>;
using EaseQuadraticActionInOut = CurveEase<EaseCurve::QuadraticInOut>;
using EaseQuarticActionIn = CurveEase<EaseCurve::QuarticIn>;
using EaseQuarticActionInOut = CurveEase<EaseCurve::QuarticInOut>;
using EaseQuinticActionIn = CurveEase<EaseCurve::QuinticIn>;
using EaseQuinticActionOut = CurveEase<EaseCurve::QuinticOut>;
using EaseQuinticActionInOut = CurveEase<EaseCurve::QuinticInOut>;
using EaseCircleActionIn = CurveEase<EaseCurve::CircleIn>;
using EaseCircleActionOut = CurveEase<EaseCurve::CircleOut>;
using EaseCircleActionInOut = CurveEase<EaseCurve::CircleInOut>;
using EaseCubicActionIn = CurveEase<EaseCurve::CubicIn>;
using EaseCubicActionOut = CurveEase<EaseCurve::CubicOut>;
using EaseCubicActionInOut = CurveEase<EaseCurve::CubicInOut>;

/// An ease along a cubic Bezier curve of four control values. They are 0 until
/// setBezierParameters() gives them.
class EaseBezierAction : public ActionEase {
public:
    /// A new ease around `action` with control values 0; null when `action` is null.
    static EaseBezierAction* create(ActionInterval* action);

    /// Sets the four control values.
    virtual void setBezierParameters(float p0, float p1, float p2, float p3);

    EaseBezierAction* clone() const override;
    /// The same curve backwards (p3, p2, p1, p0) around the inner action's reverse.
    EaseBezierAction* reverse() const override;
    void update(float t) override;

private:
    float _p0 = 0.0f;
    float _p1 = 0.0f;
    float _p2 = 0.0f;
    float _p3 = 0.0f;
};

}  // namespace engine
