/*
 * Checks TransformHelper's conversions between BaseData records and matrices against results known
 * in advance: the record it started from, the identity, or merely finite numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "armature/ArmatureDataModel.h"
#include "armature/TransformHelper.h"

namespace engine::studio::test {
namespace {

BaseData record(float x, float y, float skewX, float skewY, float scaleX, float scaleY)
{
    BaseData data;
    data.x = x, data.y = y, data.skewX = skewX, data.skewY = skewY, data.scaleX = scaleX, data.scaleY = scaleY;
    return data;
}

TEST(TransformHelperTest, records_survive_a_round_trip_through_a_matrix)
{
    // The cases are no skew, opposite skews that form a pure rotation, and uneven skews with
    // uneven scales. Scales stay positive because a half turn and two negative scales give the
    // same matrix.
    const BaseData cases[] = {record(5, 7, 0, 0, 1, 1), record(0, 0, 0.5f, -0.5f, 1, 1),
                              record(-3, 2, 0.5f, 0.4f, 2, 0.5f)};
    for (const BaseData& original : cases) {
        Mat4 matrix;
        TransformHelper::nodeToMatrix(original, matrix);
        BaseData back;
        TransformHelper::matrixToNode(matrix, back);
        EXPECT_NEAR(back.x, original.x, 1e-5f);
        EXPECT_NEAR(back.y, original.y, 1e-5f);
        EXPECT_NEAR(back.skewX, original.skewX, 1e-5f);
        EXPECT_NEAR(back.skewY, original.skewY, 1e-5f);
        EXPECT_NEAR(back.scaleX, original.scaleX, 1e-5f);
        EXPECT_NEAR(back.scaleY, original.scaleY, 1e-5f);
    }
    Mat4 translation;
    TransformHelper::nodeToMatrix(record(5, 7, 0, 0, 1, 1), translation);
    // Zero angles and unit scales bring no rounding, so exact comparison works.
    EXPECT_EQ(translation.m[0], 1.0f);
    EXPECT_EQ(translation.m[5], 1.0f);
    EXPECT_EQ(translation.m[12], 5.0f);
    EXPECT_EQ(translation.m[13], 7.0f);
}

TEST(TransformHelperTest, a_record_relative_to_itself_is_the_identity_and_a_singular_parent_is_safe)
{
    BaseData node = record(3, 4, 0.3f, 0.2f, 2, 3);
    // One object plays both roles, so the result must come from the values it held before the
    // call.
    TransformHelper::transformFromParent(node, node);
    EXPECT_NEAR(node.x, 0, 1e-5f);
    EXPECT_NEAR(node.y, 0, 1e-5f);
    EXPECT_NEAR(node.skewX, 0, 1e-5f);
    EXPECT_NEAR(node.skewY, 0, 1e-5f);
    EXPECT_NEAR(node.scaleX, 1, 1e-5f);
    EXPECT_NEAR(node.scaleY, 1, 1e-5f);

    BaseData child = record(1, 1, 0, 0, 1, 1);
    // Zero scales make the parent's matrix impossible to invert, so the result need only be
    // finite.
    TransformHelper::transformFromParent(child, record(0, 0, 0, 0, 0, 0));
    EXPECT_TRUE(std::isfinite(child.x) && std::isfinite(child.scaleX));
}

}  // namespace
}  // namespace engine::studio::test
