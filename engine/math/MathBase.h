#pragma once

#include <climits>
#include <cmath>

namespace engine {

/// Tolerance used by the equality of vectors, sizes and rectangles and by progress arithmetic
/// (the float epsilon, 1.1920929e-7). Differences strictly below it count as equal.
constexpr float kFloatEpsilon = 1.1920929e-7f;

/// Lengths below this are too short to normalise; a matrix whose determinant magnitude is at or
/// below it is not inverted, and decomposition scales below it carry no rotation.
constexpr float kLengthTolerance = 2e-37f;

/// Quaternion norms below this count as zero; also the guard for axes and the perspective angle.
constexpr float kQuaternionTolerance = 1e-6f;

constexpr float kPi = 3.14159265358979323846f;

/// The factors of every angle conversion by multiplication (matrices, node rotations and
/// skews): one place, so that all of them round alike.
constexpr double kDegreesToRadiansPrecise = 0.017453292;
constexpr float kDegreesToRadians = static_cast<float>(kDegreesToRadiansPrecise);
constexpr float kRadiansToDegrees = 57.29578f;

/// Degrees to radians.
constexpr float degreesToRadians(float degrees) { return degrees * kPi / 180.0f; }

/// Radians to degrees.
constexpr float radiansToDegrees(float radians) { return radians * 180.0f / kPi; }

/// A number read from a file as an int: truncated toward zero, a value beyond the int range
/// gives the range's nearest end and NaN gives 0 (a plain cast of such values is undefined).
inline int truncateToInt(double number)
{
    if (std::isnan(number)) return 0;
    if (number >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (number <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(number);
}

}  // namespace engine
