#pragma once

namespace engine {

/// Tolerance used by the equality of vectors, sizes and rectangles and by progress arithmetic
/// (the float epsilon, 1.1920929e-7).
constexpr float kFloatEpsilon = 1.1920929e-7f;

constexpr float kPi = 3.14159265358979323846f;

/// Degrees to radians.
constexpr float degreesToRadians(float degrees) { return degrees * kPi / 180.0f; }

/// Radians to degrees.
constexpr float radiansToDegrees(float radians) { return radians * 180.0f / kPi; }

}  // namespace engine
