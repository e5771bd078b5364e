/*
 * Wraps an inner action in easing actions and checks what progress the inner action receives.
 * Where the curve itself matters, easedProgress starts the ease on a throwaway node, updates it by
 * hand and reads back the value the ProgressRecorder stored in the shared progress vector. Where
 * timing or the final position matters, the ease goes to the action manager instead and frames
 * step it, or it wraps a move whose node position shows the result. Reversing, cloning and a null
 * inner action are checked as well.
 */
#include "action/ActionEase.h"

#include "action/MoveBy.h"
#include "action/ActionTestSupport.h"

#include <cmath>
#include <functional>
#include <typeinfo>

namespace engine {
namespace {

using test::ProgressRecorder;

class ActionEaseTest : public test::ActionFrameFixture {
protected:
    /// The progress the inner action receives when `ease` (around `inner`) is updated with `t`.
    float easedProgress(ActionEase* ease, float t)
    {
        // Recorders append, so a value left by an earlier call would otherwise be returned when
        // this ease passes nothing on.
        progress.clear();
        // The start must come before the update, because it gives the ease and its inner action
        // their target. A new node per call lets one ease be measured several times.
        ease->startWithTarget(Node::create());
        ease->update(t);
        // If the inner action was not updated the result is NaN, which compares unequal to every
        // number, so the caller's check fails instead of reading an empty vector.
        return progress.empty() ? std::nanf("") : progress.back();
    }
    ProgressRecorder* inner() { return ProgressRecorder::make(2, &progress); }

    // Recorders keep a pointer to this vector and share it, so it holds the values of whichever
    // ease ran last.
    std::vector<float> progress;
};

struct EaseCase {
    const char* name;
    // std::function accepts both plain create functions and lambdas, and converts their different
    // return types to ActionEase*.
    std::function<ActionEase*(ActionInterval*)> create;
    int tweenCode;  // the curve it must pass on
    // A reference, because type_info cannot be copied; the objects typeid names live until the
    // program ends.
    const std::type_info& reverseType;
};

TEST_F(ActionEaseTest, each_ease_passes_its_curve_and_reverses_to_its_partner)
{
    // The exponential, sine, elastic, bounce and back eases swap In and Out when reversed, while
    // the quadratic to cubic rows below expect their own type back. The elastic rows need lambdas
    // because their create also takes a period, so its bare name does not fit a one-argument
    // callable.
    const EaseCase cases[] = {
        {"ExponentialIn", EaseExponentialIn::create, tweenfunc::EXPO_IN, typeid(EaseExponentialOut)},
        {"ExponentialOut", EaseExponentialOut::create, tweenfunc::EXPO_OUT, typeid(EaseExponentialIn)},
        {"ExponentialInOut", EaseExponentialInOut::create, tweenfunc::EXPO_IN_OUT, typeid(EaseExponentialInOut)},
        {"SineIn", EaseSineIn::create, tweenfunc::SINE_IN, typeid(EaseSineOut)},
        {"SineOut", EaseSineOut::create, tweenfunc::SINE_OUT, typeid(EaseSineIn)},
        {"SineInOut", EaseSineInOut::create, tweenfunc::SINE_IN_OUT, typeid(EaseSineInOut)},
        {"ElasticIn", [](ActionInterval* a) { return EaseElasticIn::create(a); }, tweenfunc::ELASTIC_IN,
         typeid(EaseElasticOut)},
        {"ElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a); }, tweenfunc::ELASTIC_OUT,
         typeid(EaseElasticIn)},
        {"ElasticInOut", [](ActionInterval* a) { return EaseElasticInOut::create(a); }, tweenfunc::ELASTIC_IN_OUT,
         typeid(EaseElasticInOut)},
        {"BounceIn", EaseBounceIn::create, tweenfunc::BOUNCE_IN, typeid(EaseBounceOut)},
        {"BounceOut", EaseBounceOut::create, tweenfunc::BOUNCE_OUT, typeid(EaseBounceIn)},
        {"BounceInOut", EaseBounceInOut::create, tweenfunc::BOUNCE_IN_OUT, typeid(EaseBounceInOut)},
        {"BackIn", EaseBackIn::create, tweenfunc::BACK_IN, typeid(EaseBackOut)},
        {"BackOut", EaseBackOut::create, tweenfunc::BACK_OUT, typeid(EaseBackIn)},
        {"BackInOut", EaseBackInOut::create, tweenfunc::BACK_IN_OUT, typeid(EaseBackInOut)},
        {"QuadIn", EaseQuadraticActionIn::create, tweenfunc::QUAD_IN, typeid(EaseQuadraticActionIn)},
        {"QuadOut", EaseQuadraticActionOut::create, tweenfunc::QUAD_OUT, typeid(EaseQuadraticActionOut)},
        {"QuadInOut", EaseQuadraticActionInOut::create, tweenfunc::QUAD_IN_OUT, typeid(EaseQuadraticActionInOut)},
        {"QuartIn", EaseQuarticActionIn::create, tweenfunc::QUART_IN, typeid(EaseQuarticActionIn)},
        {"QuartInOut", EaseQuarticActionInOut::create, tweenfunc::QUART_IN_OUT, typeid(EaseQuarticActionInOut)},
        {"QuintIn", EaseQuinticActionIn::create, tweenfunc::QUINT_IN, typeid(EaseQuinticActionIn)},
        {"QuintOut", EaseQuinticActionOut::create, tweenfunc::QUINT_OUT, typeid(EaseQuinticActionOut)},
        {"QuintInOut", EaseQuinticActionInOut::create, tweenfunc::QUINT_IN_OUT, typeid(EaseQuinticActionInOut)},
        {"CircIn", EaseCircleActionIn::create, tweenfunc::CIRC_IN, typeid(EaseCircleActionIn)},
        {"CircOut", EaseCircleActionOut::create, tweenfunc::CIRC_OUT, typeid(EaseCircleActionOut)},
        {"CircInOut", EaseCircleActionInOut::create, tweenfunc::CIRC_IN_OUT, typeid(EaseCircleActionInOut)},
        {"CubicIn", EaseCubicActionIn::create, tweenfunc::CUBIC_IN, typeid(EaseCubicActionIn)},
        {"CubicOut", EaseCubicActionOut::create, tweenfunc::CUBIC_OUT, typeid(EaseCubicActionOut)},
        {"CubicInOut", EaseCubicActionInOut::create, tweenfunc::CUBIC_IN_OUT, typeid(EaseCubicActionInOut)},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        ActionEase* ease = c.create(inner());
        ASSERT_NE(ease, nullptr);
        EXPECT_EQ(ease->getDuration(), 2.0f);
        // The two values lie on either side of 0.5, so an in-out curve is sampled in both halves.
        // The comparison is exact: the inner action must receive the very float that tweenTo
        // returns.
        for (float t : {0.3f, 0.8f}) EXPECT_EQ(easedProgress(ease, t), tweenfunc::tweenTo(t, c.tweenCode, nullptr));
        ActionEase* reversed = ease->reverse();
        ASSERT_NE(reversed, nullptr);
        // Dereferencing makes typeid report the type of the object itself; the pointer's type
        // would be ActionEase* in every row.
        EXPECT_EQ(typeid(*reversed), c.reverseType);
        ActionEase* copy = ease->clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(typeid(*copy), typeid(*ease));
        EXPECT_EQ(c.create(nullptr), nullptr);
    }
}

TEST_F(ActionEaseTest, rate_eases_reverse_with_the_reciprocal_rate_except_in_out)
{
    auto* in = EaseIn::create(inner(), 2);
    // Ease-in raises progress to the power of its rate: 0.5 squared is 0.25. Its reverse then
    // carries 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(easedProgress(in, 0.5f), 0.25f);
    EXPECT_EQ(in->reverse()->getRate(), 0.5f);
    EXPECT_EQ(EaseOut::create(inner(), 4)->reverse()->getRate(), 0.25f);
    // An in-out curve is symmetric about its middle, so its reverse keeps rate 3 rather than
    // taking 1 / 3.
    EXPECT_EQ(EaseInOut::create(inner(), 3)->reverse()->getRate(), 3.0f);
    EXPECT_EQ(in->clone()->getRate(), 2.0f);
    // Ease-out uses the reciprocal as its exponent: 0.25 to the power 1 / 2 is 0.5.
    EXPECT_FLOAT_EQ(easedProgress(EaseOut::create(inner(), 2), 0.25f), 0.5f);
    // In the second half progress is doubled to 1.5, and 1 - 0.5 * (2 - 1.5) squared gives 0.875.
    EXPECT_FLOAT_EQ(easedProgress(EaseInOut::create(inner(), 2), 0.75f), 0.875f);
}

TEST_F(ActionEaseTest, rate_eases_of_any_rate_bring_their_action_to_its_end)
{
    const struct {
        const char* name;
        // A function pointer needs an exact return type, which is why each lambda spells out
        // ActionEase*; without it the lambda would return its own ease type and not convert.
        ActionEase* (*create)(ActionInterval*, float);
    } kinds[] = {
        {"In", [](ActionInterval* a, float rate) -> ActionEase* { return EaseIn::create(a, rate); }},
        {"Out", [](ActionInterval* a, float rate) -> ActionEase* { return EaseOut::create(a, rate); }},
        {"InOut", [](ActionInterval* a, float rate) -> ActionEase* { return EaseInOut::create(a, rate); }},
    };
    for (const auto& kind : kinds) {
        // Rate 0 is the edge case, since it has no finite reciprocal, yet the move must still
        // land.
        for (float rate : {0.0f, 1.0f, 3.0f, 0.5f}) {
            SCOPED_TRACE(testing::Message() << kind.name << " rate " << rate);
            Node* node = runningNode();
            manager->addAction(kind.create(MoveTo::create(1, Vec2(100, 0)), rate), node, false);
            // The first frame only sets the elapsed time to 0; the two halves then add up to the
            // full second.
            frames({0, 0.5f, 0.5f});
            EXPECT_EQ(node->getPosition(), Vec2(100, 0));
        }
    }
}

TEST_F(ActionEaseTest, elastic_eases_keep_their_period)
{
    auto* ease = EaseElasticIn::create(inner(), 0.7f);
    EXPECT_EQ(easedProgress(ease, 0.4f), tweenfunc::elasticEaseIn(0.4f, 0.7f));
    auto* reversed = dynamic_cast<EaseElastic*>(ease->reverse());
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(reversed->getPeriod(), 0.7f);
    EXPECT_EQ(EaseElasticOut::create(inner())->getPeriod(), 0.3f);
}

TEST_F(ActionEaseTest, an_elastic_ease_of_period_zero_swings_on_the_default_period_and_lands)
{
    // A wave of period 0 has no shape: the move would be handed no number at all, which the
    // node's position keeps for good.
    const struct {
        const char* name;
        std::function<ActionEase*(ActionInterval*)> create;
        float (*curve)(float, float);
    } cases[] = {
        {"ElasticIn", [](ActionInterval* a) { return EaseElasticIn::create(a, 0); }, tweenfunc::elasticEaseIn},
        {"ElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a, 0); }, tweenfunc::elasticEaseOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = runningNode();
        manager->addAction(c.create(MoveTo::create(1, Vec2(100, 0))), node, false);
        // Takes up the first step, whose time is not counted, so that the four quarter frames
        // below fall on progress 0.25, 0.5, 0.75 and 1.
        frame(0);
        for (float t : {0.25f, 0.5f, 0.75f, 1.0f}) {
            frame(0.25f);
            EXPECT_NEAR(node->getPosition().x, 100 * c.curve(t, tweenfunc::kElasticDefaultPeriod), 1e-3f) << t;
        }
        // The loop allows a small tolerance, but the resting position must be exact.
        EXPECT_EQ(node->getPosition(), Vec2(100, 0));
    }
}

TEST_F(ActionEaseTest, a_bezier_ease_runs_on_zero_control_values_until_given_some_and_reverses_them)
{
    auto* ease = EaseBezierAction::create(inner());
    // With all four control values at 0 the curve is flat, so half way through the inner action
    // still gets 0.
    EXPECT_EQ(easedProgress(ease, 0.5f), 0.0f);
    ease->setBezierParameters(0, 0.2f, 0.8f, 1);
    EXPECT_FLOAT_EQ(easedProgress(ease, 0.25f), tweenfunc::bezieratFunction(0, 0.2f, 0.8f, 1, 0.25f));
    // Reversing swaps the order of the control values: 0, 0.2, 0.8, 1 becomes 1, 0.8, 0.2, 0.
    EXPECT_FLOAT_EQ(easedProgress(ease->reverse(), 0.25f), tweenfunc::bezieratFunction(1, 0.8f, 0.2f, 0, 0.25f));
    EXPECT_FLOAT_EQ(easedProgress(ease->clone(), 0.25f), tweenfunc::bezieratFunction(0, 0.2f, 0.8f, 1, 0.25f));
}

TEST_F(ActionEaseTest, an_ease_of_a_zero_duration_action_passes_both_ends_over_two_frames)
{
    auto* ease = EaseExponentialInOut::create(ProgressRecorder::make(0, &progress));
    manager->addAction(ease, Node::create(), false);
    frames({0.016f, 0.016f, 0.016f});
    // The curve is evaluated at 0 and at 1, and misses both ends by 1 / 2048: 0.00048828125 and 1
    // - 0.00048828125. These are exact floats, so plain equality works. The third frame adds no
    // value because the action has finished.
    EXPECT_EQ(progress, (std::vector<float>{0.00048828125f, 0.99951171875f}));
}

TEST_F(ActionEaseTest, an_overshooting_ease_carries_a_move_past_its_end_and_back)
{
    Node* node = Node::create();
    auto* ease = EaseBackOut::create(MoveTo::create(1, Vec2(100, 0)));
    ease->startWithTarget(node);
    ease->update(0.5f);
    EXPECT_GT(node->getPosition().x, 100.0f);
    ease->update(1.0f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 100.0f);
    // The exponential ease-in stops 0.1 % short of the end.
    node->setPosition(Vec2::ZERO);
    // The move starts from the node's current position, so the reset to zero above is needed:
    // 0.999 of the way from 0 to 100 is 99.9.
    auto* shortOfEnd = EaseExponentialIn::create(MoveTo::create(1, Vec2(100, 0)));
    shortOfEnd->startWithTarget(node);
    shortOfEnd->update(1.0f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 99.9f);
    // Stopping the ease stops the inner action.
    shortOfEnd->stop();
    EXPECT_EQ(shortOfEnd->getInnerAction()->getTarget(), nullptr);
}

}  // namespace
}  // namespace engine
