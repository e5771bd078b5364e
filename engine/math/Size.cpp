/*
 * Compares sizes within an absolute tolerance, which for dimensions of 1 or more means exact
 * equality.
 */
#include "math/Size.h"

#include <cmath>

#include "math/MathBase.h"

namespace engine {

bool Size::equals(const Size& other) const {
    return std::fabs(width - other.width) < kFloatEpsilon &&
           std::fabs(height - other.height) < kFloatEpsilon;
}

}  // namespace engine
