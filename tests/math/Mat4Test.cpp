/*
 * Checks the 4x4 matrix: its storage layout, products, inversion, decomposition, and the
 * projection and view builders. A sample made of translation, rotation and scale, in that order,
 * feeds the inversion and decomposition tests, which must recover what went in. Several tests fill
 * the destination with known values first, so that a refused operation can be shown to have
 * written nothing. Rotations read back as quaternions are compared up to sign, since q and -q
 * describe the same rotation.
 */
#include "math/Mat4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "math/MathBase.h"
#include "math/Quaternion.h"

namespace engine {
namespace {

// Compares in storage order, so a reported element i sits in column i / 4 and row i % 4.
void mat4TestExpectNear(const Mat4& actual, const Mat4& expected, float tolerance) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
    }
}

void mat4TestExpectVec3Near(const Vec3& actual, const Vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A transform with translation, a rotation about a skewed axis and a non-uniform scale.
Mat4 mat4TestSampleTransform() {
    Mat4 m;
    // Each later call multiplies on the right, so a point is scaled first, then rotated, then
    // translated. The determinant is the product of the scales, 2 * 0.5 * 3 = 3, which the
    // determinant test relies on.
    Mat4::createTranslation(3.0f, -2.0f, 5.0f, &m);
    m.rotate(Vec3(1.0f, 2.0f, 2.0f), 0.7f);
    m.scale(2.0f, 0.5f, 3.0f);
    return m;
}

TEST(Mat4Test, stores_columns_with_the_translation_in_elements_12_to_14) {
    // The constructor takes its arguments row by row while storage runs column by column. The 5
    // that starts the second row therefore lands in m[1], and the 4 that ends the first row in
    // m[12].
    const Mat4 rows(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(rows.m[1], 5.0f);
    EXPECT_EQ(rows.m[4], 2.0f);
    EXPECT_EQ(rows.m[12], 4.0f);
    Mat4 t;
    Mat4::createTranslation(Vec3(7.0f, 8.0f, 9.0f), &t);
    EXPECT_EQ(t.m[12], 7.0f);
    EXPECT_EQ(t.m[13], 8.0f);
    EXPECT_EQ(t.m[14], 9.0f);
    // A default-constructed matrix is the identity. Tests that declare a matrix and call translate
    // or scale on it straight away depend on this.
    EXPECT_TRUE(Mat4().isIdentity());
    EXPECT_EQ(Mat4(), Mat4::IDENTITY);
}

TEST(Mat4Test, multiply_into_an_operand_matches_a_separate_destination) {
    const Mat4 a = mat4TestSampleTransform();
    Mat4 b;
    Mat4::createRotation(Vec3(0.0f, 0.0f, 1.0f), 1.1f, &b);
    b.translate(1.0f, 2.0f, 3.0f);

    Mat4 separate;
    Mat4::multiply(a, b, &separate);
    // The destination is also an operand here. Writing elements before all the inputs have been
    // read would corrupt the later sums, so the result must match the one from a separate
    // destination.
    Mat4 intoFirst = a;
    Mat4::multiply(intoFirst, b, &intoFirst);
    Mat4 intoSecond = b;
    Mat4::multiply(a, intoSecond, &intoSecond);
    EXPECT_EQ(intoFirst, separate);
    EXPECT_EQ(intoSecond, separate);
    EXPECT_EQ(a * b, separate);
}

TEST(Mat4Test, post_multiplied_transforms_apply_to_points_in_reverse_order) {
    Mat4 m;
    m.translate(1.0f, 0.0f, 0.0f);
    m.scale(2.0f);
    Vec3 p(1.0f, 1.0f, 1.0f);
    m.transformPoint(&p);
    // The scale was added last but acts first: (1, 1, 1) becomes (2, 2, 2), and the translation
    // then adds 1 to x.
    EXPECT_EQ(p, Vec3(3.0f, 2.0f, 2.0f));
}

TEST(Mat4Test, transforms_directions_without_and_points_with_the_translation) {
    Mat4 m;
    Mat4::createTranslation(10.0f, 20.0f, 30.0f, &m);
    m.scale(2.0f);
    Vec3 direction;
    // A direction carries w = 0, so the translation column contributes nothing and only the scale
    // remains.
    m.transformVector(Vec3(1.0f, 2.0f, 3.0f), &direction);
    EXPECT_EQ(direction, Vec3(2.0f, 4.0f, 6.0f));
    Vec3 point;
    // The fourth argument is w. With w = 1 the translation counts, so x is 2 * 1 + 10 = 12, as for
    // transformPoint below.
    m.transformVector(1.0f, 2.0f, 3.0f, 1.0f, &point);
    EXPECT_EQ(point, Vec3(12.0f, 24.0f, 36.0f));
    m.transformPoint(Vec3(1.0f, 2.0f, 3.0f), &point);
    EXPECT_EQ(point, Vec3(12.0f, 24.0f, 36.0f));
    Vec4 v(1.0f, 2.0f, 3.0f, 1.0f);
    m.transformVector(&v);
    EXPECT_EQ(v, Vec4(12.0f, 24.0f, 36.0f, 1.0f));
}

TEST(Mat4Test, inverse_undoes_the_transform) {
    const Mat4 m = mat4TestSampleTransform();
    Mat4 inverted = m;
    ASSERT_TRUE(inverted.inverse());
    // Both orders are checked, since an inverse must work from the left as well as from the right.
    mat4TestExpectNear(m * inverted, Mat4::IDENTITY, 1e-5f);
    mat4TestExpectNear(inverted * m, Mat4::IDENTITY, 1e-5f);
    EXPECT_EQ(m.getInversed(), inverted);
}

TEST(Mat4Test, a_singular_matrix_is_left_unchanged_by_inversion) {
    Mat4 zeroColumn = mat4TestSampleTransform();
    // Clearing the second column makes the determinant zero while the rest of the matrix stays
    // ordinary.
    zeroColumn.m[4] = zeroColumn.m[5] = zeroColumn.m[6] = zeroColumn.m[7] = 0.0f;
    Mat4 tinyScale;
    Mat4::createScale(1e-13f, 1e-13f, 1e-13f, &tinyScale);  // determinant 1e-39
    // The tiny scale is the subtle case: 1e-39 is not zero, but its reciprocal, 1e39, exceeds the
    // largest float and would fill the inverse with infinities.
    for (const Mat4& singular : {zeroColumn, tinyScale, Mat4::ZERO}) {
        Mat4 copy = singular;
        EXPECT_FALSE(copy.inverse());
        // A byte comparison also notices a zero whose sign has changed, which == would let
        // through.
        EXPECT_EQ(std::memcmp(copy.m, singular.m, sizeof copy.m), 0);
        EXPECT_EQ(singular.getInversed(), singular);
    }
}

TEST(Mat4Test, determinant_covers_scale_and_mirroring) {
    Mat4 s;
    Mat4::createScale(2.0f, 3.0f, 4.0f, &s);
    EXPECT_FLOAT_EQ(s.determinant(), 24.0f);
    Mat4 mirrored;
    Mat4::createScale(1.0f, 1.0f, -1.0f, &mirrored);
    EXPECT_FLOAT_EQ(mirrored.determinant(), -1.0f);
    // The nonzero 3 in the bottom row makes this a true 4x4 case: 2 * 1 - 1 * 3 = -1. The upper
    // 3x3 block alone would give 2.
    const Mat4 rows(2, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1);
    EXPECT_FLOAT_EQ(rows.determinant(), -1.0f);
    Mat4 t = mat4TestSampleTransform();
    EXPECT_NEAR(t.determinant(), 3.0f, 1e-5f);
}

TEST(Mat4Test, decomposes_into_scale_rotation_and_translation) {
    const Quaternion rotation(Vec3(1.0f, 2.0f, 2.0f), 0.7f);
    const Mat4 m = mat4TestSampleTransform();
    Vec3 scale;
    Quaternion q;
    Vec3 translation;
    ASSERT_TRUE(m.decompose(&scale, &q, &translation));
    mat4TestExpectVec3Near(scale, Vec3(2.0f, 0.5f, 3.0f), 1e-5f);
    // The tolerance is zero because rotating and scaling on the right leave the translation column
    // alone, so the values must come back exactly.
    mat4TestExpectVec3Near(translation, Vec3(3.0f, -2.0f, 5.0f), 0.0f);
    // Flips the result onto the same side as the input before comparing, because the decomposition
    // may return either q or -q.
    const float sign = q.w * rotation.w < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(q.x * sign, rotation.x, 1e-5f);
    EXPECT_NEAR(q.y * sign, rotation.y, 1e-5f);
    EXPECT_NEAR(q.z * sign, rotation.z, 1e-5f);
    EXPECT_NEAR(q.w * sign, rotation.w, 1e-5f);

    // Each output is optional, and passing none still reports whether the matrix can be
    // decomposed.
    EXPECT_TRUE(m.decompose(nullptr, nullptr, nullptr));
}

TEST(Mat4Test, decomposes_large_rotations_through_every_branch) {
    // At a half turn w is nearly 0 and the trace nearly -1, so the quaternion cannot be built by
    // dividing by w. It has to start from the largest of x, y and z; the first three axes make
    // each of these the largest in turn, and the last makes x and y tie.
    const Vec3 axes[] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(1, 1, 0)};
    for (const Vec3& axis : axes) {
        const Quaternion expected(axis, kPi);
        Mat4 m;
        Mat4::createRotation(expected, &m);
        Quaternion q;
        ASSERT_TRUE(m.getRotation(&q));
        // The sign comes from the full dot product, since w is close to zero here and its sign may
        // be mere rounding noise.
        const float sign = q.x * expected.x + q.y * expected.y + q.z * expected.z + q.w * expected.w < 0.0f ? -1.0f : 1.0f;
        EXPECT_NEAR(q.x * sign, expected.x, 1e-5f) << axis.x << axis.y << axis.z;
        EXPECT_NEAR(q.y * sign, expected.y, 1e-5f) << axis.x << axis.y << axis.z;
        EXPECT_NEAR(q.z * sign, expected.z, 1e-5f) << axis.x << axis.y << axis.z;
        EXPECT_NEAR(q.w * sign, expected.w, 1e-5f) << axis.x << axis.y << axis.z;
    }
}

// Within a few tenths of a degree of a half turn the trace of the rotation is a small difference
// of numbers near 1: the rotation read back must still be the one put in, of unit length.
TEST(Mat4Test, rotations_just_short_of_a_half_turn_come_back_whole) {
    const Vec3 axes[] = {Vec3(0, 1, 0), Vec3(1, 2, 2), Vec3(-3, 1, 0.5f), Vec3(0.2f, -0.1f, 1)};
    // At 179.95 degrees w is about 0.00044, so the trace plus one is 4 * w * w, about 7.6e-7. That
    // is only a few rounding steps of a float near 1, so a quaternion derived from it would be
    // badly off.
    const float degrees[] = {179.0f, 179.5f, 179.8f, 179.9f, 179.95f};
    for (const Vec3& axis : axes) {
        for (float angle : degrees) {
            const Quaternion expected(axis, angle * kPi / 180.0f);
            Mat4 m;
            Mat4::createRotation(expected, &m);
            // The uneven scale has to be divided out of the columns before the rotation is read,
            // which adds rounding of its own.
            m.scale(1.5f, 0.5f, 2.0f);
            SCOPED_TRACE(testing::Message() << "axis " << axis.x << ' ' << axis.y << ' ' << axis.z
                                            << ", " << angle << " degrees");
            Quaternion q;
            ASSERT_TRUE(m.getRotation(&q));
            const float sign = q.x * expected.x + q.y * expected.y + q.z * expected.z + q.w * expected.w < 0.0f ? -1.0f : 1.0f;
            // The length is checked separately so that a failure shows whether the quaternion is
            // badly scaled or merely points the wrong way.
            EXPECT_NEAR(std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w), 1.0f, 1e-5f);
            EXPECT_NEAR(q.x * sign, expected.x, 1e-5f);
            EXPECT_NEAR(q.y * sign, expected.y, 1e-5f);
            EXPECT_NEAR(q.z * sign, expected.z, 1e-5f);
            EXPECT_NEAR(q.w * sign, expected.w, 1e-5f);
        }
    }
}

TEST(Mat4Test, a_mirrored_matrix_decomposes_with_a_negative_z_scale) {
    Mat4 m;
    Mat4::createRotation(Vec3(0.0f, 0.0f, 1.0f), 0.3f, &m);
    m.scale(2.0f, 2.0f, -2.0f);
    Vec3 scale;
    Quaternion q;
    ASSERT_TRUE(m.decompose(&scale, &q, nullptr));
    // The determinant is negative, and no rotation can mirror, so one scale has to carry the sign.
    // It is given to z, which leaves the 0.3 rotation about z intact, with a z component of
    // sin(0.15).
    mat4TestExpectVec3Near(scale, Vec3(2.0f, 2.0f, -2.0f), 1e-6f);
    EXPECT_NEAR(std::fabs(q.z), std::sin(0.15f), 1e-6f);
}

TEST(Mat4Test, a_degenerate_scale_still_reports_the_scale_but_no_rotation) {
    Mat4 m;
    Mat4::createScale(0.0f, 1.0f, 1.0f, &m);
    Vec3 scale(9, 9, 9);
    Quaternion q(0.1f, 0.2f, 0.3f, 0.4f);
    // A zero x scale leaves no x direction to recover, so the call fails. The scale is still
    // written, while the quaternion keeps the values it held before.
    EXPECT_FALSE(m.decompose(&scale, &q, nullptr));
    EXPECT_EQ(scale, Vec3(0.0f, 1.0f, 1.0f));
    EXPECT_EQ(q, Quaternion(0.1f, 0.2f, 0.3f, 0.4f));
    // The same matrix succeeds when no rotation is requested, so the return value depends on which
    // outputs the caller asks for.
    EXPECT_TRUE(m.decompose(&scale, nullptr, nullptr));
}

TEST(Mat4Test, axis_rotation_is_right_handed_and_normalises_the_axis) {
    Mat4 m;
    Mat4::createRotation(Vec3(0.0f, 0.0f, 5.0f), kPi / 2.0f, &m);
    Vec3 v;
    // The axis is 5 long, so without normalising it the result would be distorted. A positive
    // quarter turn about z takes +x to +y.
    m.transformVector(Vec3::UNIT_X, &v);
    mat4TestExpectVec3Near(v, Vec3::UNIT_Y, 1e-6f);

    Mat4 fromQuaternion;
    Mat4::createRotation(Quaternion(Vec3(1.0f, 2.0f, 2.0f), 0.7f), &fromQuaternion);
    Mat4 fromAxis;
    Mat4::createRotation(Vec3(1.0f, 2.0f, 2.0f), 0.7f, &fromAxis);
    mat4TestExpectNear(fromQuaternion, fromAxis, 1e-6f);

    Mat4 aboutX;
    Mat4::createRotationX(0.7f, &aboutX);
    Mat4::createRotation(Vec3::UNIT_X, 0.7f, &fromAxis);
    mat4TestExpectNear(aboutX, fromAxis, 1e-6f);
}

TEST(Mat4Test, perspective_leaves_the_destination_untouched_for_unusable_parameters) {
    struct Mat4PerspectiveCase {
        float fieldOfView, aspect, zNear, zFar;
    };
    // Field angles of 0 and 360 degrees make the tangent of the half angle zero, 180 makes it
    // unbounded, and a zero aspect or equal near and far distances divide by zero. In floating
    // point the tangents at 180 and 360 do not come out exactly infinite or zero, so an exact
    // comparison would miss them.
    const Mat4PerspectiveCase cases[] = {
        {0.0f, 1.0f, 1.0f, 100.0f},
        {180.0f, 1.0f, 1.0f, 100.0f},
        {360.0f, 1.0f, 1.0f, 100.0f},
        {60.0f, 0.0f, 1.0f, 100.0f},
        {60.0f, 1.5f, 10.0f, 10.0f},
    };
    const Mat4 sentinel(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    for (const auto& c : cases) {
        Mat4 m = sentinel;
        Mat4::createPerspective(c.fieldOfView, c.aspect, c.zNear, c.zFar, &m);
        EXPECT_EQ(m, sentinel) << c.fieldOfView << " " << c.aspect << " " << c.zNear;
    }
}

TEST(Mat4Test, perspective_maps_the_near_and_far_planes_to_the_clip_range) {
    Mat4 m = Mat4::ZERO;
    Mat4::createPerspective(90.0f, 2.0f, 1.0f, 10.0f, &m);
    // The field of view is vertical: 1 / tan(45 degrees) = 1 scales y, and x is further divided by
    // the aspect of 2. The -1 in m[11] sets w to -z, which produces the perspective divide.
    EXPECT_NEAR(m.m[5], 1.0f, 1e-6f);
    EXPECT_NEAR(m.m[0], 0.5f, 1e-6f);
    EXPECT_EQ(m.m[11], -1.0f);
    const Vec4 nearPoint = m * Vec4(0.0f, 0.0f, -1.0f, 1.0f);
    const Vec4 farPoint = m * Vec4(0.0f, 0.0f, -10.0f, 1.0f);
    EXPECT_NEAR(nearPoint.z / nearPoint.w, -1.0f, 1e-6f);
    // At the far plane z comes out as 110/9 - 20/9 = 10 and w as 10, giving 1. At the near plane
    // 11/9 - 20/9 = -1 over a w of 1 gives -1.
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-6f);
}

TEST(Mat4Test, orthographic_maps_its_box_to_the_unit_cube_and_refuses_empty_boxes) {
    Mat4 m;
    Mat4::createOrthographicOffCenter(0.0f, 640.0f, 0.0f, 1140.0f, -1024.0f, 1024.0f, &m);
    // Depth is measured along -z, so the near distance of -1024 lies at z = +1024 and maps to -1.
    const Vec4 low = m * Vec4(0.0f, 0.0f, 1024.0f, 1.0f);
    const Vec4 high = m * Vec4(640.0f, 1140.0f, -1024.0f, 1.0f);
    EXPECT_EQ(low, Vec4(-1.0f, -1.0f, -1.0f, 1.0f));
    EXPECT_EQ(high, Vec4(1.0f, 1.0f, 1.0f, 1.0f));

    const Mat4 sentinel = mat4TestSampleTransform();
    Mat4 untouched = sentinel;
    // The three calls have no width, no height and no depth in turn, each of which would divide by
    // zero.
    Mat4::createOrthographicOffCenter(5.0f, 5.0f, 0.0f, 1.0f, 0.0f, 1.0f, &untouched);
    Mat4::createOrthographicOffCenter(0.0f, 1.0f, 2.0f, 2.0f, 0.0f, 1.0f, &untouched);
    Mat4::createOrthographicOffCenter(0.0f, 1.0f, 0.0f, 1.0f, 3.0f, 3.0f, &untouched);
    EXPECT_EQ(untouched, sentinel);
}

TEST(Mat4Test, look_at_moves_the_eye_to_the_origin_looking_down_negative_z) {
    Mat4 view;
    // The up vector is 3 long and must be normalised, otherwise the view would be stretched. The
    // target lies 5 away from the eye, so it ends up at (0, 0, -5).
    Mat4::createLookAt(Vec3(1.0f, 2.0f, 5.0f), Vec3(1.0f, 2.0f, 0.0f), Vec3(0.0f, 3.0f, 0.0f),
                       &view);
    Vec3 eye;
    view.transformPoint(Vec3(1.0f, 2.0f, 5.0f), &eye);
    mat4TestExpectVec3Near(eye, Vec3::ZERO, 1e-6f);
    Vec3 target;
    view.transformPoint(Vec3(1.0f, 2.0f, 0.0f), &target);
    mat4TestExpectVec3Near(target, Vec3(0.0f, 0.0f, -5.0f), 1e-6f);
}

TEST(Mat4Test, look_at_with_degenerate_input_stays_finite) {
    Mat4 view;
    // With the eye on the target there is no viewing direction. In the second call the view runs
    // parallel to the up vector, so their cross product is zero. Normalising either zero vector
    // without a guard would produce NaN.
    Mat4::createLookAt(Vec3(1, 1, 1), Vec3(1, 1, 1), Vec3(0, 1, 0), &view);
    for (float e : view.m) EXPECT_TRUE(std::isfinite(e));
    Mat4::createLookAt(Vec3(0, 5, 0), Vec3::ZERO, Vec3(0, 1, 0), &view);
    for (float e : view.m) EXPECT_TRUE(std::isfinite(e));
}

TEST(Mat4Test, transposes_in_place) {
    Mat4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    m.transpose();
    // Both matrices are written row by row, so the first row, 1 to 4, must reappear as the first
    // column.
    EXPECT_EQ(m, Mat4(1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16));
}

}  // namespace
}  // namespace engine
