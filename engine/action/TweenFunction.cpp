/*
 * Turns a linear progress t into an eased one, with one function per curve and no state between
 * calls. tweenTo picks a curve by its type number and hands the parameter array to the custom and
 * elastic curves alone; the rate and Bezier functions are reached only by direct calls. The in-out
 * curves, sine apart, double the time and change formula half-way, where the two halves meet.
 * Elastic and back curves can leave the range 0 to 1, so a caller must accept progress outside it.
 */
#include "action/TweenFunction.h"

#include <cmath>

namespace engine {
namespace tweenfunc {

namespace {
namespace tween_function {

constexpr float kTweenPi = 3.1415927f;
constexpr float kTweenHalfPi = 1.5707964f;
constexpr float kTweenTwoPi = kTweenPi * 2.0f;
// Sets how far the back curves swing past their ends: with this value backEaseIn dips to about
// -0.1 near t = 0.42.
constexpr float kBackOvershoot = 1.70158f;
// The in-out curve halves its result, so it needs a larger value, about 2.595, to keep a swing of
// about 0.1.
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;

float linear(float t) { return t; }

float quartEaseOut(float t)
{
    // u runs from -1 to 0, so the result is 1 - u⁴: t = 0.5 gives 1 - 0.0625 = 0.9375.
    const float u = t - 1.0f;
    return -(u * u * u * u - 1.0f);
}

/// sin((u - period/4) × 2π / period), the oscillation of the elastic curves.
float elasticWave(float u, float period)
{
    // The shift by a quarter period makes the wave -1 at u = 0. That lets the in curve arrive at 1
    // and the out curve leave from 0 without a jump.
    return std::sin((u - period / 4.0f) * kTweenTwoPi / period);
}

float elasticPeriod(const float* parameters)
{
    return parameters ? parameters[0] : kElasticDefaultPeriod;
}

/// A period of 0 gives the wave no shape (a division by 0, so no number at all): the in and out
/// curves then swing on the default period.
float elasticInOrOutPeriod(float period) { return period == 0.0f ? kElasticDefaultPeriod : period; }

}  // namespace tween_function
}  // namespace

float tweenTo(float t, std::int32_t type, const float* parameters)
{
    switch (type) {
    case CUSTOM: return customEase(t, parameters);
    case LINEAR: return tween_function::linear(t);
    case SINE_IN: return sineEaseIn(t);
    case SINE_OUT: return sineEaseOut(t);
    case SINE_IN_OUT: return sineEaseInOut(t);
    case QUAD_IN: return quadEaseIn(t);
    case QUAD_OUT: return quadEaseOut(t);
    case QUAD_IN_OUT: return quadEaseInOut(t);
    case CUBIC_IN: return cubicEaseIn(t);
    case CUBIC_OUT: return cubicEaseOut(t);
    case CUBIC_IN_OUT: return cubicEaseInOut(t);
    case QUART_IN: return quartEaseIn(t);
    case QUART_OUT: return tween_function::quartEaseOut(t);
    case QUART_IN_OUT: return quartEaseInOut(t);
    case QUINT_IN: return quintEaseIn(t);
    case QUINT_OUT: return quintEaseOut(t);
    case QUINT_IN_OUT: return quintEaseInOut(t);
    case EXPO_IN: return expoEaseIn(t);
    case EXPO_OUT: return expoEaseOut(t);
    case EXPO_IN_OUT: return expoEaseInOut(t);
    case CIRC_IN: return circEaseIn(t);
    case CIRC_OUT: return circEaseOut(t);
    case CIRC_IN_OUT: return circEaseInOut(t);
    case ELASTIC_IN: return elasticEaseIn(t, tween_function::elasticPeriod(parameters));
    case ELASTIC_OUT: return elasticEaseOut(t, tween_function::elasticPeriod(parameters));
    case ELASTIC_IN_OUT: return elasticEaseInOut(t, tween_function::elasticPeriod(parameters));
    case BACK_IN: return backEaseIn(t);
    case BACK_OUT: return backEaseOut(t);
    case BACK_IN_OUT: return backEaseInOut(t);
    case BOUNCE_IN: return bounceEaseIn(t);
    case BOUNCE_OUT: return bounceEaseOut(t);
    case BOUNCE_IN_OUT: return bounceEaseInOut(t);
    // An unknown type number is eased like SINE_IN_OUT instead of being rejected.
    default: return sineEaseInOut(t);
    }
}

float customEase(float t, const float* parameters)
{
    // Without parameters the custom curve is linear. Otherwise the array must hold at least eight
    // floats, of which only those at 1, 3, 5 and 7 are read.
    if (!parameters) return t;
    const float s = 1.0f - t;
    // A cubic Bezier with t itself as the curve parameter. The values 0, 0, 1, 1 give 0.15625 at t
    // = 0.25 and 0.5 at t = 0.5.
    return parameters[1] * s * s * s + 3.0f * parameters[3] * t * s * s + 3.0f * parameters[5] * t * t * s +
           parameters[7] * t * t * t;
}

// ---- rate -------------------------------------------------------------------------------------

float easeIn(float t, float rate) { return std::pow(t, rate); }

// The inverse of easeIn for the same rate: with a rate of 2, 0.25 becomes 0.5.
float easeOut(float t, float rate) { return std::pow(t, 1.0f / rate); }

float easeInOut(float t, float rate)
{
    const float u = t * 2.0f;
    if (u < 1.0f) return 0.5f * std::pow(u, rate);
    // The curve ends at 1 for every rate: 0 to the power 0 is 1, so a rate of 0 would stop half-way.
    if (u == 2.0f) return 1.0f;
    // The first half turned about the middle: with a rate of 2, t = 0.25 gives 0.125 and t = 0.75
    // gives 0.875.
    return 1.0f - 0.5f * std::pow(2.0f - u, rate);
}

// ---- elastic ----------------------------------------------------------------------------------

float elasticEaseIn(float t, float period)
{
    // The ends are returned exactly, because the formula can leave a remainder of up to 2^-10 at t
    // = 0.
    if (t == 0.0f || t == 1.0f) return t;
    const float u = t - 1.0f;
    return -std::pow(2.0f, 10.0f * u) * tween_function::elasticWave(u, tween_function::elasticInOrOutPeriod(period));
}

float elasticEaseOut(float t, float period)
{
    if (t == 0.0f || t == 1.0f) return t;
    return std::pow(2.0f, -10.0f * t) * tween_function::elasticWave(t, tween_function::elasticInOrOutPeriod(period)) +
           1.0f;
}

float elasticEaseInOut(float t, float period)
{
    if (t == 0.0f || t == 1.0f) return t;
    // A period of 0 becomes 0.45 here, not the default that the in and out curves fall back on.
    if (period == 0.0f) period = 0.3f * 1.5f;
    const float u = t * 2.0f - 1.0f;
    if (u < 0.0f) return -0.5f * std::pow(2.0f, 10.0f * u) * tween_function::elasticWave(u, period);
    // At u = 0 the wave is -1, so both formulas give 0.5 and the halves join.
    return std::pow(2.0f, -10.0f * u) * tween_function::elasticWave(u, period) * 0.5f + 1.0f;
}

// ---- Bezier and bounce ------------------------------------------------------------------------

float bezieratFunction(float a, float b, float c, float d, float t)
{
    const float s = 1.0f - t;
    // The four weights add up to 1: at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125. The result
    // is a at t = 0 and d at t = 1.
    return std::pow(s, 3.0f) * a + 3.0f * t * std::pow(s, 2.0f) * b + 3.0f * std::pow(t, 2.0f) * s * c +
           std::pow(t, 3.0f) * d;
}

float bounceTime(float t)
{
    // The thresholds are compared in double precision.
    if (t < 1.0 / 2.75) return 7.5625f * t * t;
    // Each bounce is a parabola of the same steepness, centred on its own lowest point: 0.75, then
    // 0.9375, then 0.984375. Neighbouring pieces both reach 1 at a threshold, so changing one
    // constant alone breaks the join.
    if (t < 2.0 / 2.75) {
        const float u = t - 1.5f / 2.75f;
        return 7.5625f * u * u + 0.75f;
    }
    if (t < 2.5 / 2.75) {
        const float u = t - 2.25f / 2.75f;
        return 7.5625f * u * u + 0.9375f;
    }
    const float u = t - 2.625f / 2.75f;
    return 7.5625f * u * u + 0.984375f;
}

float bounceEaseIn(float t) { return 1.0f - bounceTime(1.0f - t); }

float bounceEaseOut(float t) { return bounceTime(t); }

float bounceEaseInOut(float t)
{
    // The first half is the in curve at double speed and half height: t = 0.25 gives (1 -
    // 0.765625) × 0.5, about 0.117.
    if (t < 0.5f) return (1.0f - bounceTime(1.0f - t * 2.0f)) * 0.5f;
    return bounceTime(t * 2.0f - 1.0f) * 0.5f + 0.5f;
}

// ---- polynomial -------------------------------------------------------------------------------

float sineEaseIn(float t) { return 1.0f - std::cos(t * tween_function::kTweenHalfPi); }

float sineEaseOut(float t) { return std::sin(t * tween_function::kTweenHalfPi); }

float sineEaseInOut(float t) { return -0.5f * (std::cos(tween_function::kTweenPi * t) - 1.0f); }

float quadEaseIn(float t) { return t * t; }

// Equals 1 - (1 - t)², so t = 0.5 gives 0.75.
float quadEaseOut(float t) { return -t * (t - 2.0f); }

float quadEaseInOut(float t)
{
    float u = t * 2.0f;
    if (u < 1.0f) return 0.5f * u * u;
    // The second half runs u from 0 to 1, where the higher powers below shift it to -1 to 0. At t
    // = 0.75, u is 0.5 and the result 0.875.
    u -= 1.0f;
    return -0.5f * (u * (u - 2.0f) - 1.0f);
}

float cubicEaseIn(float t) { return t * t * t; }

float cubicEaseOut(float t)
{
    const float u = t - 1.0f;
    return u * u * u + 1.0f;
}

float cubicEaseInOut(float t)
{
    float u = t * 2.0f;
    if (u < 1.0f) return 0.5f * u * u * u;
    // u now runs from -1 to 0, so the result goes from 0.5 × (-1 + 2) = 0.5 up to 1.
    u -= 2.0f;
    return 0.5f * (u * u * u + 2.0f);
}

float quartEaseIn(float t) { return t * t * t * t; }

float quartEaseInOut(float t)
{
    float u = t * 2.0f;
    if (u < 1.0f) return 0.5f * u * u * u * u;
    u -= 2.0f;
    // An even power loses the sign of u, so the term is subtracted, unlike in the cubic and
    // quintic curves.
    return -0.5f * (u * u * u * u - 2.0f);
}

float quintEaseIn(float t) { return t * t * t * t * t; }

float quintEaseOut(float t)
{
    const float u = t - 1.0f;
    return u * u * u * u * u + 1.0f;
}

float quintEaseInOut(float t)
{
    float u = t * 2.0f;
    if (u < 1.0f) return 0.5f * u * u * u * u * u;
    u -= 2.0f;
    return 0.5f * (u * u * u * u * u + 2.0f);
}

// ---- exponential and circular -----------------------------------------------------------------

float expoEaseIn(float t) { return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f)) - 0.001f; }

// The power never reaches 0, so without the check the curve would end at 1 - 2^-10, about 0.999.
float expoEaseOut(float t) { return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t); }

float expoEaseInOut(float t)
{
    const float u = t * 2.0f;
    if (u < 1.0f) return 0.5f * std::pow(2.0f, 10.0f * (u - 1.0f));
    return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (u - 1.0f)));
}

float circEaseIn(float t)
{
    // A quarter circle: t = 0.6 gives 1 - 0.8 = 0.2. Here t must stay within -1 to 1, as the root
    // of a negative number is not a number.
    return static_cast<float>(-(std::sqrt(static_cast<double>(1.0f - t * t)) - 1.0));
}

float circEaseOut(float t)
{
    const float u = t - 1.0f;
    return std::sqrt(1.0f - u * u);
}

float circEaseInOut(float t)
{
    float u = t * 2.0f;
    if (u < 1.0f) return static_cast<float>(-0.5 * (std::sqrt(static_cast<double>(1.0f - u * u)) - 1.0));
    u -= 2.0f;
    // At t = 0.7, u is -0.6 and the result 0.5 × (0.8 + 1) = 0.9, matching 0.1 at t = 0.3.
    return static_cast<float>(0.5 * (std::sqrt(static_cast<double>(1.0f - u * u)) + 1.0));
}

// ---- back -------------------------------------------------------------------------------------

float backEaseIn(float t) { return t * t * ((tween_function::kBackOvershoot + 1.0f) * t - tween_function::kBackOvershoot); }

float backEaseOut(float t)
{
    const float u = t - 1.0f;
    // Mirrors backEaseIn, so it rises to about 1.1 near t = 0.58 before settling at 1.
    return u * u * ((tween_function::kBackOvershoot + 1.0f) * u + tween_function::kBackOvershoot) + 1.0f;
}

float backEaseInOut(float t)
{
    float u = t * 2.0f;
    if (u < 1.0f) return (u * u * ((tween_function::kBackInOutOvershoot + 1.0f) * u - tween_function::kBackInOutOvershoot)) * 0.5f;
    // The shift to -1 to 0 lets the second half mirror the first; both give 0.5 at the middle.
    u -= 2.0f;
    return (u * u * ((tween_function::kBackInOutOvershoot + 1.0f) * u + tween_function::kBackInOutOvershoot)) * 0.5f + 1.0f;
}

}  // namespace tweenfunc
}  // namespace engine
