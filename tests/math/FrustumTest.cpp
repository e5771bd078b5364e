/*
 * Checks plane classification and the frustum culling built for axis-aligned boxes. The plane
 * tests settle which side counts as the front and what a zero normal means. The frustum tests then
 * build a frustum from a projection or view-projection matrix and ask whether boxes lie wholly
 * outside it, including when the frustum was never initialised or its matrix is degenerate.
 */
#include "math/Frustum.h"

#include <gtest/gtest.h>

#include "math/AABB.h"
#include "math/Mat4.h"
#include "math/Plane.h"

namespace engine {
namespace {

struct PlaneSideCase {
    Vec3 point;
    PlaneSide side;
};

TEST(PlaneTest, classifies_points_in_front_behind_and_exactly_on_it) {
    // Normal and distance are both divided by the normal's length, 2, giving (0, 0, 1) and 2. A
    // point is in front when its dot product with the normal exceeds the distance, as 2.5 does.
    const Plane plane(Vec3(0, 0, 2), 4);  // z = 2 after normalisation
    EXPECT_EQ(plane.getNormal(), Vec3(0, 0, 1));
    EXPECT_EQ(plane.getDist(), 2.0f);
    const PlaneSideCase cases[] = {
        {{5, -3, 2}, PlaneSide::ON_PLANE},
        {{0, 0, 2.5f}, PlaneSide::FRONT_PLANE},
        {{0, 0, 1.5f}, PlaneSide::BEHIND_PLANE},
    };
    for (const auto& c : cases) EXPECT_EQ(plane.getSide(c.point), c.side) << c.point.z;

    const Plane defaultPlane;
    EXPECT_EQ(defaultPlane.getNormal(), Vec3(0, 0, 1));
    EXPECT_EQ(defaultPlane.getSide(Vec3(1, 1, 0)), PlaneSide::ON_PLANE);
}

TEST(PlaneTest, a_zero_normal_gives_a_plane_that_holds_every_point) {
    Plane plane;
    // A zero normal has no length to divide by, so the distance passed in is dropped as well. Had
    // 3 been kept, each point would evaluate to 0 - 3 and land behind the plane.
    plane.initPlane(Vec3::ZERO, 3.0f);
    EXPECT_EQ(plane.getNormal(), Vec3::ZERO);
    EXPECT_EQ(plane.getDist(), 0.0f);
    EXPECT_EQ(plane.getSide(Vec3(1e6f, -4, 2)), PlaneSide::ON_PLANE);
}

// An orthographic camera at the origin looking down -z: x and y in [-10, 10], depth 1 to 100.
Mat4 frustumTestOrthographicCamera() {
    Mat4 projection;
    Mat4::createOrthographicOffCenter(-10, 10, -10, 10, 1, 100, &projection);
    return projection;
}

// One box with the expected answer for each depth setting. The two answers differ only for boxes
// that are outside in depth alone.
struct FrustumBoxCase {
    const char* name;
    AABB box;
    bool outWithClipZ;
    bool outWithoutClipZ;
};

TEST(FrustumTest, rejects_boxes_outside_and_tests_depth_only_when_clipping_z) {
    // A box is rejected only when it lies entirely beyond a plane. The one spanning x 9 to 12
    // crosses the plane at 10 and is kept. The depth range covers z from -1 to -100, so a box
    // starting at z = -0.5 is too near and one ending at -101 too far.
    const FrustumBoxCase cases[] = {
        {"inside", AABB(Vec3(-1, -1, -50), Vec3(1, 1, -40)), false, false},
        {"straddling the right plane", AABB(Vec3(9, 0, -50), Vec3(12, 1, -40)), false, false},
        {"right of it", AABB(Vec3(11, 0, -50), Vec3(12, 1, -40)), true, true},
        {"below it", AABB(Vec3(0, -20, -50), Vec3(1, -10.5f, -40)), true, true},
        {"behind the near plane", AABB(Vec3(-1, -1, -0.5f), Vec3(1, 1, 5)), true, false},
        {"beyond the far plane", AABB(Vec3(-1, -1, -300), Vec3(1, 1, -101)), true, false},
    };
    Frustum frustum;
    ASSERT_TRUE(frustum.initFrustum(frustumTestOrthographicCamera()));
    for (const auto& c : cases) {
        // The setting is switched on a frustum that is already initialised and must take effect
        // without another initFrustum call.
        frustum.setClipZ(true);
        EXPECT_EQ(frustum.isOutOfFrustum(c.box), c.outWithClipZ) << c.name;
        frustum.setClipZ(false);
        EXPECT_EQ(frustum.isOutOfFrustum(c.box), c.outWithoutClipZ) << c.name;
    }
}

TEST(FrustumTest, culls_with_a_perspective_view_projection) {
    Mat4 projection;
    Mat4::createPerspective(60.0f, 1.0f, 1.0f, 100.0f, &projection);
    Mat4 view;
    Mat4::createLookAt(Vec3(0, 0, 10), Vec3::ZERO, Vec3(0, 1, 0), &view);
    Frustum frustum;
    // With the view included, boxes are tested in world space. The camera sits at z = 10, so the
    // second box is at most 11 deep, where the half-width is 11 * tan(30 degrees), about 6.4, well
    // short of x = 20. The third lies behind the camera.
    frustum.initFrustum(projection * view);
    EXPECT_FALSE(frustum.isOutOfFrustum(AABB(Vec3(-1, -1, -1), Vec3(1, 1, 1))));
    EXPECT_TRUE(frustum.isOutOfFrustum(AABB(Vec3(20, -1, -1), Vec3(22, 1, 1))));
    EXPECT_TRUE(frustum.isOutOfFrustum(AABB(Vec3(-1, -1, 11), Vec3(1, 1, 12))));
}

TEST(FrustumTest, reports_every_box_inside_until_initialised) {
    Frustum frustum;
    EXPECT_FALSE(frustum.isInitialized());
    EXPECT_FALSE(frustum.isOutOfFrustum(AABB(Vec3(1e4f, 1e4f, 1e4f), Vec3(2e4f, 2e4f, 2e4f))));
}

TEST(FrustumTest, a_degenerate_matrix_rejects_nothing) {
    Frustum frustum;
    // The frustum counts as initialised, yet nothing may be culled. This agrees with the
    // zero-normal plane above, which no point is in front of or behind.
    frustum.initFrustum(Mat4::ZERO);
    EXPECT_TRUE(frustum.isInitialized());
    EXPECT_FALSE(frustum.isOutOfFrustum(AABB(Vec3(1e4f, 1e4f, 1e4f), Vec3(2e4f, 2e4f, 2e4f))));
}

}  // namespace
}  // namespace engine
