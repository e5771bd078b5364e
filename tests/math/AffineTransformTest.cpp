/*
 * Checks the 2D affine transform functions: composition, inversion, and application to points and
 * rectangles, plus conversion to and from a 4x4 matrix. Most tests start from one shared sample
 * with shear, uneven scale and translation, so a swapped field or operand order shows up in the
 * numbers. Shorthand operations are compared with the explicit concatenation they stand for, and
 * the affine path is compared with the matrix path.
 */
#include "math/AffineTransform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "math/MathBase.h"

namespace engine {
namespace {

void affineTestExpectNear(const AffineTransform& actual, const AffineTransform& expected,
                          float tolerance) {
    EXPECT_NEAR(actual.a, expected.a, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.c, expected.c, tolerance);
    EXPECT_NEAR(actual.d, expected.d, tolerance);
    EXPECT_NEAR(actual.tx, expected.tx, tolerance);
    EXPECT_NEAR(actual.ty, expected.ty, tolerance);
}

// The linear part has determinant 1.5 * 2 - 0.5 * -0.25 = 3.125, so the sample can be inverted.
// Its values are exact in binary floating point, which lets some tests below compare without a
// tolerance.
const AffineTransform kAffineTestSample = AffineTransformMake(1.5f, 0.5f, -0.25f, 2.0f, 7.0f, -3.0f);

TEST(AffineTransformTest, concatenating_with_the_identity_on_either_side_changes_nothing) {
    EXPECT_TRUE(AffineTransformEqualToTransform(
        AffineTransformConcat(kAffineTestSample, AffineTransform::IDENTITY), kAffineTestSample));
    EXPECT_TRUE(AffineTransformEqualToTransform(
        AffineTransformConcat(AffineTransform::IDENTITY, kAffineTestSample), kAffineTestSample));
}

TEST(AffineTransformTest, concatenation_applies_the_first_transform_first) {
    const AffineTransform scale = AffineTransformMake(2, 0, 0, 2, 0, 0);
    const AffineTransform shift = AffineTransformMake(1, 0, 0, 1, 10, 0);
    const Vec2 p(1.0f, 1.0f);
    // Scaling first takes (1, 1) to (2, 2) and then (12, 2). Shifting first takes it to (11, 1)
    // and then (22, 2), so the offset is doubled too.
    EXPECT_EQ(PointApplyAffineTransform(p, AffineTransformConcat(scale, shift)), Vec2(12, 2));
    EXPECT_EQ(PointApplyAffineTransform(p, AffineTransformConcat(shift, scale)), Vec2(22, 2));
}

TEST(AffineTransformTest, translate_and_rotate_apply_before_the_transform) {
    // The offset goes through the sample's linear part before it is added: tx becomes 1.5 * 3 +
    // -0.25 * -2 + 7 = 12, not 7 + 3.
    const AffineTransform translated = AffineTransformTranslate(kAffineTestSample, 3.0f, -2.0f);
    affineTestExpectNear(translated,
                         AffineTransformConcat(AffineTransformMake(1, 0, 0, 1, 3, -2),
                                               kAffineTestSample),
                         1e-6f);
    const float angle = 0.6f;
    const AffineTransform rotation = AffineTransformMake(std::cos(angle), std::sin(angle),
                                                         -std::sin(angle), std::cos(angle), 0, 0);
    affineTestExpectNear(AffineTransformRotate(kAffineTestSample, angle),
                         AffineTransformConcat(rotation, kAffineTestSample), 1e-6f);
    affineTestExpectNear(AffineTransformScale(kAffineTestSample, 2.0f, 3.0f),
                         AffineTransformConcat(AffineTransformMake(2, 0, 0, 3, 0, 0),
                                               kAffineTestSample),
                         1e-6f);
}

TEST(AffineTransformTest, inverse_round_trips_points) {
    const AffineTransform inverse = AffineTransformInvert(kAffineTestSample);
    affineTestExpectNear(AffineTransformConcat(kAffineTestSample, inverse),
                         AffineTransform::IDENTITY, 1e-6f);
    const Vec2 p(4.0f, -9.0f);
    const Vec2 back =
        PointApplyAffineTransform(PointApplyAffineTransform(p, kAffineTestSample), inverse);
    EXPECT_NEAR(back.x, p.x, 1e-5f);
    EXPECT_NEAR(back.y, p.y, 1e-5f);
}

TEST(AffineTransformTest, a_singular_transform_is_returned_unchanged_by_inversion) {
    // The first two have a determinant of exactly zero, the second because 1 * 4 - 2 * 2 = 0. The
    // third has a determinant of 1e-40, which is not zero but whose reciprocal overflows a float,
    // so it has to count as singular as well.
    const AffineTransform singular[] = {
        AffineTransformMake(0, 0, 0, 0, 5, 6),
        AffineTransformMake(1, 2, 2, 4, 1, 1),
        AffineTransformMake(1e-20f, 0, 0, 1e-20f, 0, 0),
    };
    for (const auto& t : singular) {
        EXPECT_TRUE(AffineTransformEqualToTransform(AffineTransformInvert(t), t)) << t.a;
    }
}

TEST(AffineTransformTest, rect_bounds_follow_the_rotated_corners) {
    const Rect r(1.0f, 2.0f, 4.0f, 2.0f);
    // A quarter turn maps (x, y) to (-y, x). The rectangle spans x 1 to 5 and y 2 to 4, so the
    // result spans x -4 to -2 and y 1 to 5, with width and height swapped.
    const AffineTransform quarterTurn = AffineTransformRotate(AffineTransform::IDENTITY, kPi / 2);
    const Rect rotated = RectApplyAffineTransform(r, quarterTurn);
    EXPECT_NEAR(rotated.origin.x, -4.0f, 1e-5f);
    EXPECT_NEAR(rotated.origin.y, 1.0f, 1e-5f);
    EXPECT_NEAR(rotated.size.width, 2.0f, 1e-5f);
    EXPECT_NEAR(rotated.size.height, 4.0f, 1e-5f);

    Mat4 m;
    CGAffineToGL(kAffineTestSample, m.m);
    const Rect viaAffine = RectApplyAffineTransform(r, kAffineTestSample);
    const Rect viaMatrix = RectApplyTransform(r, m);
    EXPECT_NEAR(viaMatrix.origin.x, viaAffine.origin.x, 1e-5f);
    EXPECT_NEAR(viaMatrix.origin.y, viaAffine.origin.y, 1e-5f);
    EXPECT_NEAR(viaMatrix.size.width, viaAffine.size.width, 1e-5f);
    EXPECT_NEAR(viaMatrix.size.height, viaAffine.size.height, 1e-5f);
}

TEST(AffineTransformTest, converts_to_and_from_a_column_major_matrix) {
    Mat4 m;
    CGAffineToGL(kAffineTestSample, m.m);
    EXPECT_EQ(m.m[0], 1.5f);
    EXPECT_EQ(m.m[4], -0.25f);
    EXPECT_EQ(m.m[13], -3.0f);
    // The z and w diagonal entries must be 1 so that depth and the homogeneous coordinate pass
    // through the matrix unchanged.
    EXPECT_EQ(m.m[10], 1.0f);
    EXPECT_EQ(m.m[15], 1.0f);
    AffineTransform back;
    GLToCGAffine(m.m, &back);
    EXPECT_TRUE(AffineTransformEqualToTransform(back, kAffineTestSample));

    const Vec2 p(2.0f, 5.0f);
    EXPECT_EQ(PointApplyTransform(p, m), PointApplyAffineTransform(p, kAffineTestSample));
    Mat4 a;
    Mat4::createTranslation(1, 2, 3, &a);
    // The operand order here is that of the matrix product, so m acts on a point before a does.
    // This is the reverse of AffineTransformConcat, whose first argument acts first.
    EXPECT_EQ(TransformConcat(a, m), a * m);
}

}  // namespace
}  // namespace engine
