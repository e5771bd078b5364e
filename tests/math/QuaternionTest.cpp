/*
 * Checks quaternion construction, inversion, products and interpolation, and their agreement with
 * rotation matrices. Results that should be exact are compared bit by bit, the rest within a
 * tolerance. Spherical interpolation is measured against a double-precision reference defined
 * here, because the tested version is an approximation. Quaternions near zero must be left alone
 * by inversion and normalisation, as they have no usable length.
 */
#include "math/Quaternion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "math/Mat4.h"
#include "math/MathBase.h"

namespace engine {
namespace {

// Stricter than ==, since it tells 0.0 from -0.0. It compares the whole object, so any padding
// added to Quaternion would make it unreliable.
bool quaternionTestSameBits(const Quaternion& a, const Quaternion& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void quaternionTestExpectNear(const Quaternion& actual, const Quaternion& expected,
                              float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// Spherical interpolation along the shorter arc, in double precision.
Quaternion quaternionTestExactSlerp(const Quaternion& q1, const Quaternion& q2, double t) {
    double cosTheta = double(q1.x) * q2.x + double(q1.y) * q2.y + double(q1.z) * q2.z +
                      double(q1.w) * q2.w;
    double sign = 1.0;
    // A negative dot product means the direct path is the longer one. As -q1 is the same rotation
    // as q1, flipping it gives the shorter arc.
    if (cosTheta < 0.0) {
        sign = -1.0;
        cosTheta = -cosTheta;
    }
    // Rounding can push the dot product of two unit quaternions slightly above 1, where acos
    // returns NaN.
    const double theta = std::acos(std::min(1.0, cosTheta));
    double a = 1.0 - t;
    double b = t;
    // For nearly equal inputs sin(theta) approaches zero, so the linear weights set above are
    // kept. For example, t = 0.25 then gives 0.75 and 0.25.
    if (theta > 1e-9) {
        a = std::sin((1.0 - t) * theta) / std::sin(theta);
        b = std::sin(t * theta) / std::sin(theta);
    }
    a *= sign;
    return Quaternion(float(a * q1.x + b * q2.x), float(a * q1.y + b * q2.y),
                      float(a * q1.z + b * q2.z), float(a * q1.w + b * q2.w));
}

TEST(QuaternionTest, builds_from_an_axis_and_angle_with_the_axis_normalised) {
    // The half angle is a quarter turn, so the z component is sin(pi / 2) = 1. Without normalising
    // the axis it would be 4.
    const Quaternion half(Vec3(0.0f, 0.0f, 4.0f), kPi);
    quaternionTestExpectNear(half, Quaternion(0.0f, 0.0f, 1.0f, 0.0f), 1e-6f);
    Quaternion q;
    Quaternion::createFromAxisAngle(Vec3(1.0f, 1.0f, 0.0f), kPi / 2.0f, &q);
    quaternionTestExpectNear(q, Quaternion(0.5f, 0.5f, 0.0f, std::sqrt(0.5f)), 1e-6f);

    Quaternion zeroAxis;
    zeroAxis.setFromAxisAngle(Vec3::ZERO, 1.0f);
    // A zero axis contributes nothing to x, y and z, but w is still the cosine of the half angle.
    // The result is therefore not of unit length.
    EXPECT_EQ(zeroAxis, Quaternion(0.0f, 0.0f, 0.0f, std::cos(0.5f)));

    EXPECT_TRUE(Quaternion().isIdentity());
    EXPECT_EQ(Quaternion::identity(), Quaternion(0, 0, 0, 1));
    EXPECT_TRUE(Quaternion(0, 0, 0, 0).isZero());
}

TEST(QuaternionTest, inverse_conjugates_units_and_refuses_near_zero) {
    Quaternion zero(0, 0, 0, 0);
    EXPECT_FALSE(zero.inverse());
    EXPECT_TRUE(zero.isZero());

    Quaternion tiny(0.0005f, 0.0f, 0.0f, 0.0f);  // squared norm 2.5e-7
    EXPECT_FALSE(tiny.inverse());
    EXPECT_EQ(tiny, Quaternion(0.0005f, 0.0f, 0.0f, 0.0f));

    Quaternion unit(0.0f, 0.6f, 0.0f, 0.8f);
    // The exact comparison below holds only if this sum rounds to exactly 1, so that the inverse
    // is the plain conjugate with no division by the norm.
    ASSERT_EQ(unit.x * unit.x + unit.y * unit.y + unit.z * unit.z + unit.w * unit.w, 1.0f);
    ASSERT_TRUE(unit.inverse());
    // Negating the zero components gives -0.0, which the bitwise comparison requires.
    EXPECT_TRUE(quaternionTestSameBits(unit, Quaternion(-0.0f, -0.6f, -0.0f, 0.8f)));

    const Quaternion scaled(1.0f, 2.0f, 3.0f, 4.0f);
    // The squared norm is 1 + 4 + 9 + 16 = 30. The inverse has to be the conjugate divided by it,
    // as a bare conjugate would give 30 instead of 1.
    quaternionTestExpectNear(scaled * scaled.getInversed(), Quaternion::identity(), 1e-6f);
}

TEST(QuaternionTest, normalise_scales_to_unit_length_but_leaves_near_zero_alone) {
    Quaternion q(0.0f, 0.0f, 0.0f, 2.0f);
    q.normalize();
    EXPECT_EQ(q, Quaternion::identity());
    // At length 1e-7 normalising would mostly magnify noise, so the value must come back as it
    // was.
    Quaternion small(1e-7f, 0.0f, 0.0f, 0.0f);
    small.normalize();
    EXPECT_EQ(small, Quaternion(1e-7f, 0.0f, 0.0f, 0.0f));
    Quaternion mixed(1.0f, 1.0f, 1.0f, 1.0f);
    mixed.normalize();
    quaternionTestExpectNear(mixed, Quaternion(0.5f, 0.5f, 0.5f, 0.5f), 1e-7f);
}

TEST(QuaternionTest, hamilton_product_composes_rotations_and_may_write_over_an_operand) {
    const Quaternion i(1, 0, 0, 0), j(0, 1, 0, 0), k(0, 0, 1, 0);
    EXPECT_EQ(i * j, k);
    // The product depends on order: swapping the operands negates the result.
    EXPECT_EQ(j * i, Quaternion(0, 0, -1, 0));
    Quaternion aliased = i;
    Quaternion::multiply(aliased, j, &aliased);
    EXPECT_EQ(aliased, k);

    // Rotating by q1 * q2 equals rotating by q2 first, then by q1.
    const Quaternion q1(Vec3(0, 0, 1), 0.4f);
    const Quaternion q2(Vec3(1, 0, 0), 1.3f);
    Mat4 composed;
    Mat4::createRotation(q1 * q2, &composed);
    Mat4 expected;
    Mat4::createRotation(q1, &expected);
    // rotate multiplies on the right, so the matrix also applies q2 first and then q1, matching
    // the quaternion product.
    expected.rotate(q2);
    for (int e = 0; e < 16; ++e) EXPECT_NEAR(composed.m[e], expected.m[e], 1e-6f);
}

TEST(QuaternionTest, round_trips_through_a_rotation_matrix) {
    const Quaternion q(Vec3(-1.0f, 2.0f, 0.5f), 2.2f);
    Mat4 m;
    Mat4::createRotation(q, &m);
    Quaternion back;
    Quaternion::createFromRotationMatrix(m, &back);
    // Here w is cos(1.1), about 0.45, far enough from zero for its sign alone to settle which of q
    // and -q came back.
    const float sign = back.w * q.w < 0.0f ? -1.0f : 1.0f;
    quaternionTestExpectNear(back * sign, q, 1e-5f);
}

TEST(QuaternionTest, lerp_returns_the_ends_exactly_and_does_not_renormalise) {
    const Quaternion a(0.1f, 0.2f, 0.3f, 0.9f), b(-0.3f, 0.1f, 0.7f, 0.2f);
    Quaternion r;
    Quaternion::lerp(a, b, 0.0f, &r);
    EXPECT_TRUE(quaternionTestSameBits(r, a));
    Quaternion::lerp(a, b, 1.0f, &r);
    // Evaluating a + (b - a) at t = 1 can round to something other than b, so a bitwise match is a
    // real demand.
    EXPECT_TRUE(quaternionTestSameBits(r, b));
    // The two ends cancel at the midpoint. The zero result shows that lerp neither flips an end to
    // take the shorter arc nor rescales afterwards.
    Quaternion::lerp(Quaternion(0, 0, 0, 1), Quaternion(0, 0, 0, -1), 0.5f, &r);
    EXPECT_TRUE(r.isZero());
}

TEST(QuaternionTest, slerp_returns_the_ends_bit_for_bit) {
    const Quaternion a(Vec3(1, 2, 3), 0.9f), b(Vec3(-2, 0, 1), 2.5f);
    Quaternion r;
    Quaternion::slerp(a, b, 0.0f, &r);
    EXPECT_TRUE(quaternionTestSameBits(r, a));
    Quaternion::slerp(a, b, 1.0f, &r);
    EXPECT_TRUE(quaternionTestSameBits(r, b));
    // With identical ends the result must equal them exactly, free of the rounding that the
    // weights would introduce.
    Quaternion::slerp(a, a, 0.3f, &r);
    EXPECT_TRUE(quaternionTestSameBits(r, a));
    // Ends that compare equal but differ in the sign of a zero still come back as given.
    const Quaternion positiveZero(0.0f, 0.0f, 0.0f, 1.0f), negativeZero(-0.0f, 0.0f, 0.0f, 1.0f);
    Quaternion::slerp(positiveZero, negativeZero, 1.0f, &r);
    EXPECT_TRUE(quaternionTestSameBits(r, negativeZero));
}

TEST(QuaternionTest, slerp_halfway_between_identity_and_a_half_turn) {
    Quaternion r;
    // The dot product is exactly 0, so the arc is 90 degrees in quaternion space. Its midpoint is
    // a quarter turn about z, with sin(45 degrees) in both z and w.
    Quaternion::slerp(Quaternion(0, 0, 0, 1), Quaternion(0, 0, 1, 0), 0.5f, &r);
    quaternionTestExpectNear(r, Quaternion(0.0f, 0.0f, 0.7071068f, 0.7071068f), 1e-6f);
}

TEST(QuaternionTest, slerp_follows_the_shorter_arc_within_its_approximation) {
    const Quaternion pairs[][2] = {
        {Quaternion(Vec3(0, 0, 1), 0.2f), Quaternion(Vec3(0, 0, 1), 1.4f)},
        {Quaternion(Vec3(1, 2, 3), 0.9f), Quaternion(Vec3(-2, 0, 1), 2.5f)},
        {Quaternion(Vec3(0, 1, 0), 0.1f), Quaternion(Vec3(1, 0, 0), 3.0f)},
        // A negative dot product: the result follows -q1 towards q2.
        {Quaternion(0, 0, 0, 1), Quaternion(Vec3(0, 1, 0), 5.5f)},
        {Quaternion(Vec3(1, 1, 0), 1.0f) * -1.0f, Quaternion(Vec3(1, 1, 0), 2.0f)},
    };
    for (const auto& pair : pairs) {
        for (float t : {0.1f, 0.25f, 0.5f, 0.7f, 0.93f}) {
            Quaternion r;
            Quaternion::slerp(pair[0], pair[1], t, &r);
            // The sign is not adjusted here, so slerp must flip the same end as the reference
            // does. In the fourth pair the dot product is cos(2.75), about -0.92, and the result
            // has to approach q2 itself rather than -q2.
            quaternionTestExpectNear(r, quaternionTestExactSlerp(pair[0], pair[1], t), 1e-5f);
        }
    }
}

TEST(QuaternionTest, rotates_vectors_like_its_matrix) {
    const Quaternion q(Vec3(1.0f, -1.0f, 2.0f), 1.2f);
    Mat4 m;
    Mat4::createRotation(q, &m);
    const Vec3 v(0.3f, 2.0f, -1.0f);
    Vec3 expected;
    m.transformVector(v, &expected);
    const Vec3 rotated = q * v;
    EXPECT_NEAR(rotated.x, expected.x, 1e-5f);
    EXPECT_NEAR(rotated.y, expected.y, 1e-5f);
    EXPECT_NEAR(rotated.z, expected.z, 1e-5f);

    Vec3 axis;
    const float angle = q.toAxisAngle(&axis);
    EXPECT_NEAR(angle, 1.2f, 1e-5f);
    // The returned axis has unit length: (1, -1, 2) is sqrt(6) long, so z is about 0.816.
    EXPECT_NEAR(axis.z, 2.0f / std::sqrt(6.0f), 1e-5f);
    // The identity turns about no particular axis. The angle is 0, and the axis left by the
    // previous call is overwritten with zero.
    EXPECT_EQ(Quaternion::identity().toAxisAngle(&axis), 0.0f);
    EXPECT_EQ(axis, Vec3::ZERO);
}

}  // namespace
}  // namespace engine
