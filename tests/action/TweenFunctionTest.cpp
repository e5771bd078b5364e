/*
 * Compares the tween curves with precomputed samples, reached through tweenTo by numeric code, and
 * then calls single curves for what the samples cannot settle. Those later tests cover fallback
 * codes, caller-supplied parameters, exact end values, the joins between bounce arcs and the
 * precision of the circular roots. Exact comparison is used where two paths must run the same
 * arithmetic or an end value is fixed, and a tolerance where rounding may differ.
 */
#include "action/TweenFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace engine {
namespace {

using namespace tweenfunc;

// Each curve at t = 0, 0.1, 0.25, 0.5, 0.75, 0.9 and 1, worked out in double precision from the
// curve definitions (elastic curves with the default period 0.3).
constexpr float kTweenSamplePoints[] = {0, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1};

// values[i] belongs to kTweenSamplePoints[i], so the two arrays must keep the same length and
// order.
struct TweenCurveRow {
    int code;
    float values[7];
};

// After the linear row 0, the codes come in threes: in, out, in-out. Not every curve runs from 0
// to 1: code 16 ends at 0.999 and code 18 starts at 0.00048828125. The elastic and back rows (22
// to 27) also leave that range on the way.
const TweenCurveRow kTweenCurveTable[] = {
    {0, {0, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1}},
    {1, {0, 0.0123116594f, 0.0761204675f, 0.292893219f, 0.617316568f, 0.843565535f, 1}},
    {2, {0, 0.156434465f, 0.382683432f, 0.707106781f, 0.923879533f, 0.987688341f, 1}},
    {3, {0, 0.0244717419f, 0.146446609f, 0.5f, 0.853553391f, 0.975528258f, 1}},
    {4, {0, 0.01f, 0.0625f, 0.25f, 0.5625f, 0.81f, 1}},
    {5, {0, 0.19f, 0.4375f, 0.75f, 0.9375f, 0.99f, 1}},
    {6, {0, 0.02f, 0.125f, 0.5f, 0.875f, 0.98f, 1}},
    {7, {0, 0.001f, 0.015625f, 0.125f, 0.421875f, 0.729f, 1}},
    {8, {0, 0.271f, 0.578125f, 0.875f, 0.984375f, 0.999f, 1}},
    {9, {0, 0.004f, 0.0625f, 0.5f, 0.9375f, 0.996f, 1}},
    {10, {0, 0.0001f, 0.00390625f, 0.0625f, 0.31640625f, 0.6561f, 1}},
    {11, {0, 0.3439f, 0.68359375f, 0.9375f, 0.99609375f, 0.9999f, 1}},
    {12, {0, 0.0008f, 0.03125f, 0.5f, 0.96875f, 0.9992f, 1}},
    {13, {0, 1e-05f, 0.0009765625f, 0.03125f, 0.237304688f, 0.59049f, 1}},
    {14, {0, 0.40951f, 0.762695312f, 0.96875f, 0.999023438f, 0.99999f, 1}},
    {15, {0, 0.00016f, 0.015625f, 0.5f, 0.984375f, 0.99984f, 1}},
    {16, {0, 0.000953125f, 0.00452427173f, 0.03025f, 0.175776695f, 0.499f, 0.999f}},
    {17, {0, 0.5f, 0.823223305f, 0.96875f, 0.994475728f, 0.998046875f, 1}},
    {18, {0.00048828125f, 0.001953125f, 0.015625f, 0.5f, 0.984375f, 0.998046875f, 0.999511719f}},
    {19, {0, 0.00501256289f, 0.0317541634f, 0.133974596f, 0.338562172f, 0.564110106f, 1}},
    {20, {0, 0.435889894f, 0.661437828f, 0.866025404f, 0.968245837f, 0.994987437f, 1}},
    {21, {0, 0.0101020514f, 0.0669872981f, 0.5f, 0.933012702f, 0.989897949f, 1}},
    {22, {0, 0.001953125f, -0.00552427173f, -0.015625f, 0.0883883476f, -0.25f, 1}},
    {23, {0, 1.25f, 0.911611652f, 1.015625f, 1.00552427f, 0.998046875f, 1}},
    {24, {0, -0.0009765625f, -0.0078125f, 0.5f, 1.0078125f, 1.00097656f, 1}},
    {25, {0, -0.01431422f, -0.0641365625f, -0.0876975f, 0.182590312f, 0.59117202f, 1}},
    {26, {0, 0.40882798f, 0.817409688f, 1.0876975f, 1.06413656f, 1.01431422f, 1}},
    {27, {0, -0.037518552f, -0.0996818437f, 0.5f, 1.09968184f, 1.03751855f, 1}},
    {28, {0, 0.011875f, 0.02734375f, 0.234375f, 0.52734375f, 0.924375f, 1}},
    {29, {0, 0.075625f, 0.47265625f, 0.765625f, 0.97265625f, 0.988125f, 1}},
    {30, {0, 0.03f, 0.1171875f, 0.5f, 0.8828125f, 0.97f, 1}},
};

TEST(TweenFunctionTest, every_tween_code_gives_its_curve_at_the_sample_points)
{
    for (const TweenCurveRow& row : kTweenCurveTable) {
        for (std::size_t i = 0; i < std::size(kTweenSamplePoints); ++i) {
            const float t = kTweenSamplePoints[i];
            // The null parameters make the elastic codes use their default period, which their
            // rows assume.
            EXPECT_NEAR(tweenTo(t, row.code, nullptr), row.values[i], 4e-6f) << "code " << row.code << " at " << t;
        }
    }
}

TEST(TweenFunctionTest, unknown_codes_give_sine_in_out_and_custom_without_parameters_gives_t)
{
    for (int code : {31, 100, -2}) EXPECT_EQ(tweenTo(0.3f, code, nullptr), sineEaseInOut(0.3f)) << code;
    // Without control values there is no custom curve to evaluate, so the time passes through
    // unchanged.
    EXPECT_EQ(tweenTo(0.3f, CUSTOM, nullptr), 0.3f);
    // The custom curve reads the odd indexes only.
    const float parameters[8] = {99, 0, 99, 0.5f, 99, 0.5f, 99, 1};
    // The values read are 0, 0.5, 0.5 and 1, giving 0.1875 + 0.1875 + 0.125 = 0.5. Reading any 99
    // would push the result far away.
    EXPECT_FLOAT_EQ(tweenTo(0.5f, CUSTOM, parameters), 0.5f);
    EXPECT_FLOAT_EQ(customEase(1, parameters), 1.0f);
}

TEST(TweenFunctionTest, exponential_curves_have_their_exact_ends)
{
    // The bare formula, 2^(10(t - 1)) - 0.001, would give about -0.00002 at 0, so this end needs
    // its own case. At 1 the formula does apply, which leaves 0.999.
    EXPECT_EQ(expoEaseIn(0), 0.0f);
    EXPECT_FLOAT_EQ(expoEaseIn(1), 0.999f);
    EXPECT_EQ(expoEaseOut(1), 1.0f);
    // In-out keeps its formula at both ends: half of 2^-10 at the start, and 1 minus that at the
    // finish.
    EXPECT_EQ(expoEaseInOut(0), 0.00048828125f);
    EXPECT_EQ(expoEaseInOut(1), 0.99951171875f);
}

TEST(TweenFunctionTest, elastic_curves_are_exact_at_the_ends_for_any_period)
{
    // A period of 0 is included because the curve divides by its period; the ends must come out
    // right regardless.
    for (float period : {0.0f, 0.3f, 0.7f}) {
        for (float t : {0.0f, 1.0f}) {
            EXPECT_EQ(elasticEaseIn(t, period), t);
            EXPECT_EQ(elasticEaseOut(t, period), t);
            EXPECT_EQ(elasticEaseInOut(t, period), t);
        }
    }
    const float period = 0.7f;
    // For elastic codes the parameter pointer leads to the period, and null stands for 0.3.
    EXPECT_EQ(tweenTo(0.4f, ELASTIC_OUT, &period), elasticEaseOut(0.4f, 0.7f));
    EXPECT_EQ(tweenTo(0.4f, ELASTIC_IN, nullptr), elasticEaseIn(0.4f, 0.3f));
    // An in-out period of 0 becomes 0.45.
    EXPECT_EQ(elasticEaseInOut(0.3f, 0.0f), elasticEaseInOut(0.3f, 0.3f * 1.5f));
}

TEST(TweenFunctionTest, bounce_and_quadratic_reference_points)
{
    EXPECT_EQ(bounceTime(0), 0.0f);
    EXPECT_EQ(bounceTime(1), 1.0f);
    EXPECT_EQ(bounceEaseInOut(0.5f), 0.5f);
    EXPECT_EQ(quadEaseInOut(0.75f), 0.875f);
    // Each arc starts where the previous one reaches its threshold.
    for (double threshold : {1 / 2.75, 2 / 2.75, 2.5 / 2.75}) {
        // The largest float below the threshold still falls on the earlier arc, and the value just
        // above it on the next. Both arcs reach 1 there: 7.5625 * (1 / 2.75)^2 = 1 at the first
        // threshold.
        const float before = std::nextafter(static_cast<float>(threshold), 0.0f);
        EXPECT_NEAR(bounceTime(before), bounceTime(static_cast<float>(threshold) + 1e-7f), 1e-5f);
    }
}

TEST(TweenFunctionTest, circular_curves_take_their_roots_in_double_precision)
{
    // Near the flat ends a single-precision root loses most digits (5.4e-7 instead of 5.1e-7 at
    // t = 0.001), which the sample table cannot see.
    auto doubleRoot = [](float squared) { return std::sqrt(static_cast<double>(1.0f - squared)); };
    // All three are below 0.5, so t exercises the first half of the in-out curve and 1 - t the
    // second.
    for (float t : {0.001f, 0.01f, 0.3f}) {
        EXPECT_EQ(circEaseIn(t), static_cast<float>(-(doubleRoot(t * t) - 1.0))) << t;
        const float u = t * 2.0f;
        EXPECT_EQ(circEaseInOut(t), static_cast<float>(-0.5 * (doubleRoot(u * u) - 1.0))) << t;
        // Computed in the same float steps as the curve. Simplifying it to -2t could round
        // differently and break the exact comparison.
        const float v = (1.0f - t) * 2.0f - 2.0f;
        EXPECT_EQ(circEaseInOut(1.0f - t), static_cast<float>(0.5 * (doubleRoot(v * v) + 1.0))) << 1.0f - t;
    }
}

TEST(TweenFunctionTest, rate_curves_and_the_bezier_helper)
{
    // easeIn raises t to the rate and easeOut to its inverse: 0.5^2 = 0.25 and 0.25^(1/2) = 0.5.
    // In-out scales each half: 0.5 * (2 * 0.25)^2 = 0.125, mirrored to 0.875 at 0.75.
    EXPECT_FLOAT_EQ(easeIn(0.5f, 2), 0.25f);
    EXPECT_FLOAT_EQ(easeOut(0.25f, 2), 0.5f);
    EXPECT_FLOAT_EQ(easeInOut(0.25f, 2), 0.125f);
    EXPECT_FLOAT_EQ(easeInOut(0.75f, 2), 0.875f);
    EXPECT_FLOAT_EQ(bezieratFunction(0, 0.2f, 0.8f, 1, 0.5f), 0.5f);
    // At times 0 and 1 the middle control values have no weight, so the curve meets its outer
    // values.
    EXPECT_FLOAT_EQ(bezieratFunction(3, 5, 7, 9, 0), 3.0f);
    EXPECT_FLOAT_EQ(bezieratFunction(3, 5, 7, 9, 1), 9.0f);
}

}  // namespace
}  // namespace engine
