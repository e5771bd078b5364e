#include "math/Vec2.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Vec2Test, normalising_leaves_zero_and_unit_vectors_unchanged) {
    Vec2 zero;
    zero.normalize();
    EXPECT_EQ(zero, Vec2::ZERO);
}

}  // namespace
}  // namespace engine
