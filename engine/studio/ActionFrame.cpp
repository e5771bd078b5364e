/*
 * Wraps a key frame's action in the ease chosen by its integer tween code. Codes 1 to 30 index a
 * table of function pointers, -1 builds a Bezier ease from the frame's own parameters, and other
 * codes hand the action back unwrapped. The frame kinds call getEasingAction as the last step of
 * their getAction, so the code and parameters must be set before the action is asked for.
 */
#include "studio/ActionFrame.h"

#include <array>

#include "action/ActionEase.h"
#include "action/TweenFunction.h"
#include "base/Log.h"

namespace engine::studio {

namespace {
namespace action_frame {

/// The quartic ease-out curve, which the engine's ease classes lack; its reverse keeps the
/// curve, like the other polynomial eases.
class QuarticOutEase final : public ActionEase {
public:
    static QuarticOutEase* create(ActionInterval* action)
    {
        return createWithInitializer<QuarticOutEase>(
            [=](QuarticOutEase* ease) { return ease->initWithAction(action); });
    }
    // The inner action is cloned as well, so the two eases do not drive one shared action.
    QuarticOutEase* clone() const override { return create(_inner->clone()); }
    QuarticOutEase* reverse() const override { return create(_inner->reverse()); }
    // Only the time is bent: at t = 0.5 a quartic ease-out passes on 1 - 0.5^4 = 0.9375.
    void update(float t) override { _inner->update(tweenfunc::tweenTo(t, tweenfunc::QUART_OUT, nullptr)); }
};

using EaseMaker = ActionInterval* (*)(ActionInterval*);

// Gives ease classes with differing create() return types one function signature, so that their
// addresses fit in a single table.
template <typename Ease>
ActionInterval* makeEase(ActionInterval* action)
{
    return Ease::create(action);
}

// The elastic eases also take a period; fixing it here keeps them to the table's one-argument
// signature.
template <typename Ease>
ActionInterval* makeElastic(ActionInterval* action)
{
    return Ease::create(action, tweenfunc::kElasticDefaultPeriod);
}

/// The ease of each tween type code 1..30, in three per curve (in, out, in-out).
constexpr std::array<EaseMaker, 30> kEaseByCode = {
    makeEase<EaseSineIn>,             makeEase<EaseSineOut>,            makeEase<EaseSineInOut>,
    makeEase<EaseQuadraticActionIn>,  makeEase<EaseQuadraticActionOut>, makeEase<EaseQuadraticActionInOut>,
    makeEase<EaseCubicActionIn>,      makeEase<EaseCubicActionOut>,     makeEase<EaseCubicActionInOut>,
    makeEase<EaseQuarticActionIn>,    makeEase<QuarticOutEase>,         makeEase<EaseQuarticActionInOut>,
    makeEase<EaseQuinticActionIn>,    makeEase<EaseQuinticActionOut>,   makeEase<EaseQuinticActionInOut>,
    makeEase<EaseExponentialIn>,      makeEase<EaseExponentialOut>,     makeEase<EaseExponentialInOut>,
    makeEase<EaseCircleActionIn>,     makeEase<EaseCircleActionOut>,    makeEase<EaseCircleActionInOut>,
    makeElastic<EaseElasticIn>,       makeElastic<EaseElasticOut>,      makeElastic<EaseElasticInOut>,
    makeEase<EaseBackIn>,             makeEase<EaseBackOut>,            makeEase<EaseBackInOut>,
    makeEase<EaseBounceIn>,           makeEase<EaseBounceOut>,          makeEase<EaseBounceInOut>,
};

// Lies outside the table's range, so it has to be tested before the range check.
constexpr int kBezierCode = -1;

}  // namespace action_frame
}  // namespace

using namespace action_frame;

ActionInterval* ActionFrame::getAction(float)
{
    log("Need a definition of <getAction> for ActionFrame");
    return nullptr;
}

// The call is virtual: a kind that overrides only the one-argument form still answers here, with
// the source ignored.
ActionInterval* ActionFrame::getAction(float duration, ActionFrame*) { return getAction(duration); }

void ActionFrame::setEasingParameter(const std::vector<float>& parameters) { _easingParams = parameters; }

ActionInterval* ActionFrame::getEasingAction(ActionInterval* action)
{
    // The frame kinds pass the result of create() straight in, so a null one ends here.
    if (action == nullptr) return nullptr;
    if (_easingType == kBezierCode) {
        // A curve needs all four control values; without them the action runs linearly.
        if (_easingParams.size() < 4) return action;
        EaseBezierAction* ease = EaseBezierAction::create(action);
        if (ease != nullptr) {
            ease->setBezierParameters(_easingParams[0], _easingParams[1], _easingParams[2], _easingParams[3]);
        }
        return ease;
    }
    if (_easingType < 1 || _easingType > static_cast<int>(kEaseByCode.size())) return action;
    // Code 1 is entry 0; code 11, for example, picks entry 10, QuarticOutEase.
    return kEaseByCode[static_cast<std::size_t>(_easingType - 1)](action);
}

}  // namespace engine::studio
