/*
 * Pins down how an axis-aligned box behaves when it is empty, grown, transformed and queried. An
 * empty box is stored inverted, with min at 99999 and max at -99999 on each axis, so the first box
 * or point taken in replaces both bounds without a special case. Bounds are inclusive, so touching
 * boxes intersect and points on a face are contained. Transforming yields a new axis-aligned box
 * around the moved corners, not a rotated one.
 */
#include "math/AABB.h"

#include <gtest/gtest.h>

#include "math/Mat4.h"
#include "math/MathBase.h"

namespace engine {
namespace {

TEST(AABBTest, an_empty_box_merged_with_a_box_becomes_that_box) {
    AABB box;
    box.merge(AABB(Vec3(-1, 2, -3), Vec3(4, 5, 6)));
    EXPECT_EQ(box.min, Vec3(-1, 2, -3));
    EXPECT_EQ(box.max, Vec3(4, 5, 6));
    box.reset();
    EXPECT_EQ(box.min, Vec3(99999, 99999, 99999));
    EXPECT_EQ(box.max, Vec3(-99999, -99999, -99999));
    EXPECT_TRUE(box.isEmpty());
}

TEST(AABBTest, transforming_the_empty_box_spans_the_whole_sentinel_range) {
    AABB box;
    box.transform(Mat4::IDENTITY);
    // The corners of the inverted box are still points at plus and minus 99999, so bounding them
    // puts min and max the right way round. Even the identity therefore turns an empty box into a
    // huge one.
    EXPECT_EQ(box.min, Vec3(-99999, -99999, -99999));
    EXPECT_EQ(box.max, Vec3(99999, 99999, 99999));
}

TEST(AABBTest, lists_corners_counter_clockwise_from_the_far_face) {
    const AABB box(Vec3(0, 0, 0), Vec3(1, 2, 3));
    Vec3 corners[8];
    box.getCorners(corners);
    // The z = 3 face comes first, then z = 0, each counter-clockwise when seen from outside the
    // box. Corners 3 and 4 share x and y, where the order crosses from one face to the other.
    const Vec3 expected[8] = {{0, 2, 3}, {0, 0, 3}, {1, 0, 3}, {1, 2, 3},
                              {1, 2, 0}, {1, 0, 0}, {0, 0, 0}, {0, 2, 0}};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(corners[i], expected[i]) << "corner " << i;
}

struct AABBOverlapCase {
    const char* name;
    AABB other;
    bool intersects;
};

TEST(AABBTest, boxes_that_touch_intersect) {
    const AABB box(Vec3(0, 0, 0), Vec3(1, 1, 1));
    const AABBOverlapCase cases[] = {
        {"shared face", AABB(Vec3(1, 0, 0), Vec3(2, 1, 1)), true},
        {"shared corner", AABB(Vec3(1, 1, 1), Vec3(2, 2, 2)), true},
        {"inside", AABB(Vec3(0.2f, 0.2f, 0.2f), Vec3(0.4f, 0.4f, 0.4f)), true},
        {"enclosing", AABB(Vec3(-5, -5, -5), Vec3(5, 5, 5)), true},
        {"apart on x", AABB(Vec3(1.01f, 0, 0), Vec3(2, 1, 1)), false},
        {"apart on z only", AABB(Vec3(0, 0, -2), Vec3(1, 1, -0.5f)), false},
    };
    for (const auto& c : cases) {
        // Asked both ways round, since the answer must not depend on which box is the receiver.
        EXPECT_EQ(box.intersects(c.other), c.intersects) << c.name;
        EXPECT_EQ(c.other.intersects(box), c.intersects) << c.name;
    }
}

TEST(AABBTest, contains_points_on_its_faces) {
    const AABB box(Vec3(0, 0, 0), Vec3(1, 2, 3));
    EXPECT_TRUE(box.containPoint(Vec3(1, 1, 1)));
    EXPECT_TRUE(box.containPoint(Vec3(0.5f, 2, 3)));
    EXPECT_TRUE(box.containPoint(Vec3(0, 0, 0)));
    EXPECT_FALSE(box.containPoint(Vec3(0.5f, 2.001f, 1)));
    EXPECT_FALSE(box.containPoint(Vec3(0.5f, 1, -0.001f)));
}

TEST(AABBTest, grows_over_points_and_ignores_a_non_positive_count) {
    const Vec3 points[] = {{1, -1, 0}, {-2, 3, 4}, {0, 0, -5}};
    AABB box;
    // Neither call may touch the bounds, so the box must still be empty before the real points go
    // in.
    box.updateMinMax(points, 0);
    box.updateMinMax(points, -3);
    EXPECT_TRUE(box.isEmpty());
    box.updateMinMax(points, 3);
    EXPECT_EQ(box.min, Vec3(-2, -1, -5));
    EXPECT_EQ(box.max, Vec3(1, 3, 4));
    EXPECT_EQ(box.getCenter(), Vec3(-0.5f, 1, -0.5f));
}

TEST(AABBTest, transform_bounds_the_moved_corners) {
    AABB box(Vec3(0, 0, 0), Vec3(2, 1, 1));
    Mat4 m;
    Mat4::createTranslation(10, 0, 0, &m);
    // The rotation is applied to the corners before the translation: a quarter turn takes x 0..2,
    // y 0..1 to x -1..0, y 0..2, and the shift by 10 then gives x 9..10. In the opposite order the
    // shift would end up on y.
    m.rotateZ(kPi / 2.0f);
    box.transform(m);
    EXPECT_NEAR(box.min.x, 9.0f, 1e-5f);
    EXPECT_NEAR(box.max.x, 10.0f, 1e-5f);
    EXPECT_NEAR(box.min.y, 0.0f, 1e-5f);
    EXPECT_NEAR(box.max.y, 2.0f, 1e-5f);
    EXPECT_NEAR(box.min.z, 0.0f, 1e-5f);
    EXPECT_NEAR(box.max.z, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace engine
