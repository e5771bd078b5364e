/*
 * Checks the numbers that particle attributes, splines and vector helpers return for inputs whose
 * results can be worked out by hand. Each test builds its own objects on the stack, sets them up
 * and reads values back; clones come back as raw pointers and go through own(), which deletes them
 * at the end of the test. Exact comparison is used where a stored value should come back
 * unchanged, a tolerance where arithmetic may round.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "base/RandomHelper.h"
#include "particle3d/pu/PUDynamicAttribute.h"
#include "particle3d/pu/PUSpline.h"
#include "particle3d/pu/PUVectorHelper.h"

namespace engine::test {
namespace {

template <typename T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

template <typename T>
Owned<T> own(T* attribute) {
    // The captureless lambda converts to the plain function pointer that Owned expects as its
    // deleter.
    return Owned<T>(attribute, [](T* a) { delete a; });
}

TEST(PUDynamicAttribute, fixed_and_random_attributes_give_their_values) {
    PUDynamicAttributeFixed fixed;
    EXPECT_EQ(fixed.getValue(123.0f), 0.0f);
    PUDynamicAttributeRandom random;
    EXPECT_EQ(random.getValue(1.0f), 0.0f);
    // With both limits at 5 the range holds a single value, so a random result can be compared
    // exactly.
    random.setMin(5.0f);
    random.setMax(5.0f);
    EXPECT_EQ(random.getValue(1.0f), 5.0f);
    random.setMin(10.0f);
    random.setMax(2.0f);  // reversed range: still between the two
    for (int i = 0; i < 50; ++i) {
        const float value = random.getValue(0.0f);
        EXPECT_GE(value, 2.0f);
        EXPECT_LE(value, 10.0f);
    }
}

TEST(PUDynamicAttribute, a_linear_curve_interpolates_extrapolates_before_and_holds_after) {
    PUDynamicAttributeCurved curve;
    curve.addControlPoint(0.0f, 0.0f);
    curve.addControlPoint(1.0f, 10.0f);
    EXPECT_FLOAT_EQ(curve.getValue(0.5f), 5.0f);
    // The first segment's slope of 10 per unit is carried backwards: 0 + (-1 * 10) = -10. Past the
    // end the same slope would give 20 at 2, but the last value, 10, is held.
    EXPECT_FLOAT_EQ(curve.getValue(-1.0f), -10.0f);
    EXPECT_FLOAT_EQ(curve.getValue(2.0f), 10.0f);

    PUDynamicAttributeCurved single;
    single.addControlPoint(0.0f, 3.0f);
    EXPECT_EQ(single.getValue(-4.0f), 3.0f);
    EXPECT_EQ(single.getValue(9.0f), 3.0f);
    PUDynamicAttributeCurved empty;
    EXPECT_EQ(empty.getValue(1.0f), 0.0f);
}

TEST(PUDynamicAttribute, an_unsorted_curve_is_read_in_list_order_until_finished_and_its_clone_is_sorted) {
    PUDynamicAttributeCurved curve;
    curve.addControlPoint(1.0f, 10.0f);
    curve.addControlPoint(0.0f, 0.0f);
    EXPECT_EQ(curve.getValue(2.0f), 0.0f);  // the last point in list order
    // The cast is needed for getControlPoints() below. In the sorted clone (1, 10) comes last, so
    // reading at 2 gives 10 where the source gave 0.
    auto copy = own(static_cast<PUDynamicAttributeCurved*>(curve.clone()));
    EXPECT_EQ(copy->getValue(2.0f), 10.0f);
    EXPECT_FLOAT_EQ(copy->getValue(0.5f), 5.0f);
    EXPECT_EQ(copy->getControlPoints().front().first, 0.0f);
}

TEST(PUDynamicAttribute, a_spline_curve_follows_the_hermite_spline_and_clamps_beyond_its_range) {
    PUDynamicAttributeCurved curve(PUCurveInterpolation::Spline);
    curve.addControlPoint(0.0f, 0.0f);
    curve.addControlPoint(2.0f, 4.0f);
    curve.finishControlPoints();
    EXPECT_FLOAT_EQ(curve.getRange(), 2.0f);
    EXPECT_FLOAT_EQ(curve.getValue(1.0f), 2.0f);
    // The last value is held: continuing at 2 per unit would give 6 at time 3.
    EXPECT_FLOAT_EQ(curve.getValue(3.0f), 4.0f);
}

TEST(PUDynamicAttribute, oscillation_gives_the_sine_and_the_square_wave) {
    PUDynamicAttributeOscillate wave;
    EXPECT_NEAR(wave.getValue(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(wave.getValue(0.25f), 1.0f, 1e-6f);
    wave.setOscillationType(PUOscillationType::Square);
    // The sine is 0 here, and the square wave counts that as its low half.
    EXPECT_EQ(wave.getValue(0.0f), -1.0f);
    wave.setBase(2.0f);
    wave.setAmplitude(3.0f);
    // Base plus amplitude times the high half of the wave: 2 + 3 * 1 = 5.
    EXPECT_NEAR(wave.getValue(0.25f), 5.0f, 1e-5f);
}

TEST(PUDynamicAttribute, copies_are_independent_and_only_between_the_same_kind) {
    PUDynamicAttributeFixed fixed(7.0f);
    auto copy = own(fixed.clone());
    fixed.setValue(1.0f);
    EXPECT_EQ(copy->getValue(0.0f), 7.0f);
    PUDynamicAttributeRandom random;
    fixed.copyAttributesTo(&random);  // another kind: nothing happens
    EXPECT_EQ(random.getValue(0.0f), 0.0f);
    // Without an attribute the evaluator falls back to its last argument.
    EXPECT_EQ(PUDynamicAttributeEvaluator::evaluate(nullptr, 1.0f, 42.0f), 42.0f);
}

TEST(PUSpline, closed_single_and_open_splines_interpolate_their_points) {
    PUSpline closed;
    // Equal first and last points close the spline.
    closed.addPoint(Vec3(1.0f, 2.0f, 3.0f));
    closed.addPoint(Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(closed.getTangents()[0], Vec3());
    EXPECT_EQ(closed.interpolate(0.3f), Vec3(1.0f, 2.0f, 3.0f));

    PUSpline single;
    single.addPoint(Vec3(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(single.interpolate(0.7f), Vec3(4.0f, 5.0f, 6.0f));

    PUSpline open;
    open.addPoint(Vec3(0.0f, 0.0f, 0.0f));
    open.addPoint(Vec3(1.0f, 1.0f, 0.0f));
    open.addPoint(Vec3(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(open.interpolate(0.0f), Vec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(open.interpolate(1.0f), Vec3(3.0f, 0.0f, 0.0f));
    // Three points make two segments, so 0.5 lands exactly on the middle point although the
    // segments differ in length.
    EXPECT_EQ(open.interpolate(0.5f), Vec3(1.0f, 1.0f, 0.0f));

    PUSpline none;
    EXPECT_EQ(none.interpolate(0.5f), Vec3());
}

TEST(PUVectorHelper, perpendiculars_and_deviations_keep_length_and_angle) {
    EXPECT_EQ(PUVectorHelper::perpendicular(Vec3(1.0f, 0.0f, 0.0f)), Vec3(0.0f, 0.0f, 1.0f));
    // The input has length 2 but the result has length 1.
    EXPECT_EQ(PUVectorHelper::perpendicular(Vec3(0.0f, 0.0f, 2.0f)), Vec3(0.0f, 1.0f, 0.0f));
    const Vec3 direction(0.0f, 3.0f, 0.0f);
    EXPECT_EQ(PUVectorHelper::randomDeviation(direction, 0.0f, Vec3()), direction);
    std::srand(7);
    for (int i = 0; i < 20; ++i) {
        const Vec3 turned = PUVectorHelper::randomDeviation(direction, 0.5f, Vec3());
        EXPECT_NEAR(turned.length(), 3.0f, 1e-4f);
        // Both vectors have length 3, so dividing the dot product by 3 * 3 leaves the cosine of
        // the angle between them.
        EXPECT_NEAR(std::acos(turned.dot(direction) / 9.0f), 0.5f, 1e-3f);
    }
}

}  // namespace
}  // namespace engine::test
