#pragma once

#include <cstdint>

namespace engine {
namespace tweenfunc {

/// Curve codes for tweenTo(). The numbering is stored in layout and animation files.
enum TweenType : std::int32_t {
    CUSTOM = -1,  ///< customEase() over the parameter array
    LINEAR = 0,
    SINE_IN = 1,
    SINE_OUT = 2,
    SINE_IN_OUT = 3,
    QUAD_IN = 4,
    QUAD_OUT = 5,
    QUAD_IN_OUT = 6,
    CUBIC_IN = 7,
    CUBIC_OUT = 8,
    CUBIC_IN_OUT = 9,
    QUART_IN = 10,
    QUART_OUT = 11,
    QUART_IN_OUT = 12,
    QUINT_IN = 13,
    QUINT_OUT = 14,
    QUINT_IN_OUT = 15,
    EXPO_IN = 16,
    EXPO_OUT = 17,
    EXPO_IN_OUT = 18,
    CIRC_IN = 19,
    CIRC_OUT = 20,
    CIRC_IN_OUT = 21,
    ELASTIC_IN = 22,   ///< period = parameters[0], or 0.3 without parameters
    ELASTIC_OUT = 23,
    ELASTIC_IN_OUT = 24,
    BACK_IN = 25,
    BACK_OUT = 26,
    BACK_IN_OUT = 27,
    BOUNCE_IN = 28,
    BOUNCE_OUT = 29,
    BOUNCE_IN_OUT = 30,
};

/// Default period of the elastic curves.
constexpr float kElasticDefaultPeriod = 0.3f;

/// The curve of `type` at linear progress `t`; unknown codes give sine in-out. `parameters`
/// (may be null) feeds the custom and elastic curves.
float tweenTo(float t, std::int32_t type, const float* parameters);

/// A cubic curve over parameters[1], [3], [5] and [7]; t itself when `parameters` is null.
float customEase(float t, const float* parameters);

/// t^rate, t^(1/rate), and the two halves of t^rate joined at 0.5.
float easeIn(float t, float rate);
float easeOut(float t, float rate);
float easeInOut(float t, float rate);

/// Oscillating curves with the given period; exactly t at 0 and 1. An in-out period of 0
/// becomes 0.45.
float elasticEaseIn(float t, float period);
float elasticEaseOut(float t, float period);
float elasticEaseInOut(float t, float period);

/// The cubic Bezier value (1-t)^3 a + 3t(1-t)^2 b + 3t^2(1-t) c + t^3 d.
float bezieratFunction(float a, float b, float c, float d, float t);

/// The four parabolic arcs that the bounce curves share; 0 at 0 and 1 at 1.
float bounceTime(float t);

float sineEaseIn(float t);
float sineEaseOut(float t);
float sineEaseInOut(float t);
float quadEaseIn(float t);
float quadEaseOut(float t);
float quadEaseInOut(float t);
float cubicEaseIn(float t);
float cubicEaseOut(float t);
float cubicEaseInOut(float t);
float quartEaseIn(float t);
float quartEaseInOut(float t);
float quintEaseIn(float t);
float quintEaseOut(float t);
float quintEaseInOut(float t);
/// 2^(10(t-1)) - 0.001, so 0.999 at t = 1 (and exactly 0 at 0).
float expoEaseIn(float t);
float expoEaseOut(float t);
/// No special case at the ends: 2^-11 at t = 0 and 1 - 2^-11 at t = 1.
float expoEaseInOut(float t);
float circEaseIn(float t);
float circEaseOut(float t);
float circEaseInOut(float t);
/// Overshooting curves (overshoot 1.70158).
float backEaseIn(float t);
float backEaseOut(float t);
float backEaseInOut(float t);
float bounceEaseIn(float t);
float bounceEaseOut(float t);
float bounceEaseInOut(float t);

}  // namespace tweenfunc
}  // namespace engine
