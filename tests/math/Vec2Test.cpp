/*
 * Checks the vector classes on hand-computed values and on the inputs where float arithmetic is
 * delicate: zero, tiny and unit lengths, differences of one epsilon, and parallel or degenerate
 * lines. Vec3 has to follow the normalising rule of Vec2, and several cases use one object as both
 * input and output. Tolerant comparisons are used where rounding is expected, exact ones where the
 * result must come out unchanged.
 */
#include "math/Vec2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "math/MathBase.h"
#include "math/Vec3.h"
#include "math/Vec4.h"

namespace engine {
namespace {

// Compares the stored bytes, so it tells 0.0 from -0.0, which a float comparison calls equal.
bool vec2TestSameBits(const Vec2& a, const Vec2& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Vec2NormaliseCase {
    Vec2 input;
    Vec2 expected;
};

// The square of 1e-38 is too small for a float, so that vector has to stay as it is; scaled to
// length 1 it would miss the expected x by about 1. (3, 4) has length 5 and becomes (0.6, 0.8).
TEST(Vec2Test, normalises_by_the_length_rule_and_leaves_tiny_and_unit_vectors_alone) {
    const Vec2NormaliseCase cases[] = {
        {Vec2(0.0f, 0.0f), Vec2(0.0f, 0.0f)},
        {Vec2(1e-38f, 0.0f), Vec2(1e-38f, 0.0f)},
        {Vec2(1.0f, 0.0f), Vec2(1.0f, 0.0f)},
        {Vec2(3.0f, 4.0f), Vec2(0.6f, 0.8f)},
        {Vec2(0.0f, -0.5f), Vec2(0.0f, -1.0f)},
    };
    for (const auto& c : cases) {
        Vec2 v = c.input;
        v.normalize();
        EXPECT_NEAR(v.x, c.expected.x, 1e-6f) << c.input.x << "," << c.input.y;
        EXPECT_NEAR(v.y, c.expected.y, 1e-6f) << c.input.x << "," << c.input.y;
        // The copying and the in-place form must agree to the last bit, not just within the
        // tolerance.
        EXPECT_TRUE(vec2TestSameBits(c.input.getNormalized(), v));
    }
    Vec2 unit(1.0f, 0.0f);
    unit.normalize();
    EXPECT_TRUE(vec2TestSameBits(unit, Vec2(1.0f, 0.0f)));
}

TEST(Vec2Test, fuzzy_equality_needs_a_difference_strictly_below_the_float_epsilon) {
    const float nextAfterOne = std::nextafter(1.0f, 2.0f);
    // Pins down that the step above 1 is exactly the epsilon; the two checks after it rely on this
    // to show that a difference equal to the epsilon is already too large.
    ASSERT_EQ(nextAfterOne - 1.0f, kFloatEpsilon);
    EXPECT_FALSE(Vec2(1.0f, 0.0f).fuzzyEquals(Vec2(nextAfterOne, 0.0f)));
    EXPECT_FALSE(Vec2(0.0f, 1.0f).fuzzyEquals(Vec2(0.0f, nextAfterOne)));
    EXPECT_TRUE(Vec2(0.0f, 0.0f).fuzzyEquals(Vec2(kFloatEpsilon * 0.5f, -kFloatEpsilon * 0.5f)));
    // The operator is exact, unlike fuzzyEquals, which accepts this same difference.
    EXPECT_FALSE(Vec2(0.0f, 0.0f) == Vec2(kFloatEpsilon * 0.5f, 0.0f));
}

TEST(Vec2Test, rotates_counter_clockwise_about_a_pivot) {
    // Relative to the pivot the point is (1, 0); a quarter turn makes it (0, 1), and adding the
    // pivot back gives (1, 2).
    const Vec2 r = Vec2(2.0f, 1.0f).rotateByAngle(Vec2(1.0f, 1.0f), kPi / 2.0f);
    EXPECT_NEAR(r.x, 1.0f, 1e-6f);
    EXPECT_NEAR(r.y, 2.0f, 1e-6f);
    EXPECT_EQ(Vec2(3.0f, 4.0f).getPerp(), Vec2(-4.0f, 3.0f));
    EXPECT_EQ(Vec2(2.0f, 4.0f).getMidpoint(Vec2(4.0f, 0.0f)), Vec2(3.0f, 2.0f));
    EXPECT_FLOAT_EQ(Vec2(1.0f, 1.0f).distance(Vec2(4.0f, 5.0f)), 5.0f);
}

// The parameter s runs from a to b and t from c to d. They may leave 0 to 1, since whole lines are
// intersected: the second case meets at (3, 0), three lengths along a to b.
struct Vec2IntersectCase {
    const char* name;
    Vec2 a, b, c, d;
    bool intersects;
    float s, t;
};

TEST(Vec2Test, line_intersection_reports_parameters_and_writes_nothing_when_it_fails) {
    const Vec2IntersectCase cases[] = {
        {"crossing diagonals", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true, 0.5f, 0.5f},
        {"crossing beyond the segments", {0, 0}, {1, 0}, {3, -1}, {3, 1}, true, 3.0f, 0.5f},
        {"A equals B", {1, 1}, {1, 1}, {0, 2}, {2, 0}, false, 0, 0},
        {"C equals D", {0, 0}, {2, 2}, {5, 5}, {5, 5}, false, 0, 0},
        {"parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}, false, 0, 0},
        {"collinear", {0, 0}, {1, 0}, {2, 0}, {3, 0}, false, 0, 0},
    };
    for (const auto& c : cases) {
        // A marker that no case expects, so any write by a failing call shows up.
        float s = -42.0f;
        float t = -42.0f;
        EXPECT_EQ(Vec2::isLineIntersect(c.a, c.b, c.c, c.d, &s, &t), c.intersects) << c.name;
        EXPECT_FLOAT_EQ(s, c.intersects ? c.s : -42.0f) << c.name;
        EXPECT_FLOAT_EQ(t, c.intersects ? c.t : -42.0f) << c.name;
        // The output pointers may be left out without changing the answer.
        EXPECT_EQ(Vec2::isLineIntersect(c.a, c.b, c.c, c.d), c.intersects) << c.name;
    }
}

TEST(Vec3Test, cross_product_is_right_handed_and_may_write_over_an_operand) {
    Vec3 z;
    Vec3::cross(Vec3::UNIT_X, Vec3::UNIT_Y, &z);
    EXPECT_EQ(z, Vec3::UNIT_Z);

    Vec3 a(1.0f, 2.0f, 3.0f);
    const Vec3 b(4.0f, 5.0f, 6.0f);
    // All components must be computed before the first is stored: with x already overwritten by
    // -3, y would become 3 * 4 - (-3) * 6 = 30 instead of 6.
    Vec3::cross(a, b, &a);
    EXPECT_EQ(a, Vec3(-3.0f, 6.0f, -3.0f));
    EXPECT_FLOAT_EQ(Vec3::dot(Vec3(1, 2, 3), Vec3(4, 5, 6)), 32.0f);
}

TEST(Vec3Test, normalises_by_the_same_rule_as_two_component_vectors) {
    Vec3 zero;
    zero.normalize();
    EXPECT_EQ(zero, Vec3::ZERO);
    Vec3 tiny(0.0f, 1e-38f, 0.0f);
    tiny.normalize();
    EXPECT_EQ(tiny, Vec3(0.0f, 1e-38f, 0.0f));
    // The squares add up to 4 + 9 + 36 = 49, so the length is exactly 7.
    Vec3 v(2.0f, 3.0f, 6.0f);
    v.normalize();
    EXPECT_NEAR(v.x, 2.0f / 7.0f, 1e-6f);
    EXPECT_NEAR(v.y, 3.0f / 7.0f, 1e-6f);
    EXPECT_NEAR(v.z, 6.0f / 7.0f, 1e-6f);
    Vec3 d;
    Vec3::subtract(Vec3(1, 2, 3), Vec3(1, 4, 9), &d);
    EXPECT_EQ(d, Vec3(0.0f, -2.0f, -6.0f));
    EXPECT_FLOAT_EQ(Vec3(0, 0, 0).distance(Vec3(2, 3, 6)), 7.0f);
}

TEST(Vec4Test, clamp_raises_to_min_then_lowers_to_max) {
    Vec4 v(-1.0f, 0.5f, 2.0f, 7.0f);
    v.clamp(Vec4(0, 0, 0, 0), Vec4(1, 1, 1, 1));
    EXPECT_EQ(v, Vec4(0.0f, 0.5f, 1.0f, 1.0f));

    // With min above max the order of the two steps decides: -5 is raised to 1 and then lowered to
    // 0, and the other values end at 0 as well.
    for (float value : {-5.0f, 0.5f, 5.0f}) {
        Vec4 crossed(value, value, value, value);
        crossed.clamp(Vec4(1, 1, 1, 1), Vec4(0, 0, 0, 0));
        EXPECT_EQ(crossed, Vec4::ZERO) << value;
    }
}

TEST(Vec4Test, adds_subtracts_and_scales_in_place) {
    Vec4 v(1, 2, 3, 4);
    v.add(Vec4(1, 1, 1, 1));
    v.subtract(Vec4(0, 1, 2, 3));
    v.scale(2.0f);
    EXPECT_EQ(v, Vec4(4, 4, 4, 4));
}

}  // namespace
}  // namespace engine
