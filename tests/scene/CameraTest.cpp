/*
 * Checks cameras made under the director's 2D and 3D projections by comparing projected points,
 * unprojected rays, matrices and frustum tests with values worked out from a 640 x 1140 window.
 * The fixture sets the window size and then the projection before it creates a default camera,
 * because the camera takes its type and planes from the director at creation. Further tests cover
 * the render order that follows from a camera's depth, and the static camera getters when no scene
 * runs.
 */
#include "scene/Camera.h"

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "math/AABB.h"
#include "scene/CameraBackgroundBrush.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr float kCameraTestWidth = 640.0f;
constexpr float kCameraTestHeight = 1140.0f;

// A director with a 640 x 1140 window and the given projection, without a GL view.
class CameraTest : public ::testing::Test {
protected:
    // If the context is missing, the assertion ends SetUp before the director is fetched, and
    // GoogleTest then skips the test body, so no test uses the null pointer.
    void SetUp() override
    {
        ASSERT_TRUE(test::ensureGLContext());
        director = Director::getInstance();
        director->setWinSize(Size(kCameraTestWidth, kCameraTestHeight));
    }
    // A fresh director for each test keeps one test's projection and window size from reaching the
    // next. The pool is drained after it, which also releases the cameras.
    void TearDown() override
    {
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // The projection must be set before the create call, which picks an orthographic or a
    // perspective camera by it.
    Camera* defaultCameraFor(Director::Projection projection)
    {
        director->setProjection(projection);
        return Camera::create();
    }

    // Borrowed from the singleton and valid until TearDown destroys it.
    Director* director = nullptr;
};

// Compares by component, so a failure shows which axis is off; the label tells apart several calls
// in one test.
void expectNear(const Vec2& actual, const Vec2& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

void expectNear(const Vec3& actual, const Vec3& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST_F(CameraTest, the_2d_default_camera_maps_design_points_onto_the_window)
{
    Camera* camera = defaultCameraFor(Director::Projection::TWO_D);
    EXPECT_EQ(camera->getType(), Camera::Type::ORTHOGRAPHIC);
    EXPECT_FLOAT_EQ(camera->getNearPlane(), -1024.0f);
    EXPECT_FLOAT_EQ(camera->getFarPlane(), 1024.0f);
    // Two opposite corners, the centre and an arbitrary point: a wrong scale, offset or flipped
    // axis would move at least one of them.
    for (const Vec2 point : {Vec2(0, 0), Vec2(320, 570), Vec2(640, 1140), Vec2(17, 1003)}) {
        expectNear(camera->project(Vec3(point.x, point.y, 0)), point, 1e-3f, "2d project");
    }
}

TEST_F(CameraTest, the_3d_default_camera_stands_at_the_eye_distance_above_the_centre)
{
    Camera* camera = defaultCameraFor(Director::Projection::THREE_D);
    // About 985.65. Half the height over this distance is 0.5783, while the tangent of half the 60
    // degree field is 0.57735; their ratio, 1.00164, is the small overshoot expected at the window
    // edge below.
    const float zEye = kCameraTestHeight / 1.1566f;

    EXPECT_EQ(camera->getType(), Camera::Type::PERSPECTIVE);
    expectNear(camera->getPosition3D(), Vec3(320, 570, zEye), 1e-3f, "eye");
    EXPECT_FLOAT_EQ(camera->getFieldOfView(), 60.0f);
    EXPECT_FLOAT_EQ(camera->getNearPlane(), 10.0f);
    EXPECT_FLOAT_EQ(camera->getFarPlane(), zEye + 570.0f);
    expectNear(camera->project(Vec3(320, 570, 0)), Vec2(320, 570), 1e-2f, "centre");
    // The edge of the design area lands 0.16 % beyond the window edge.
    EXPECT_NEAR(camera->project(Vec3(320, 1140, 0)).y, 570.0f + 570.0f * 1.00164f, 0.05f);
    // The depth of an object at the origin is its distance in front of the camera, counted as
    // positive.
    EXPECT_NEAR(camera->getDepthInView(Mat4::IDENTITY), zEye, 1e-2f);

    // The view-projection reproduces the director's 3D projection.
    const Mat4& directorMatrix = director->getMatrix(MatrixStackType::PROJECTION);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(camera->getViewProjectionMatrix().m[i], directorMatrix.m[i], 1e-4f) << i;
    }
}

TEST_F(CameraTest, unprojecting_at_depth_zero_and_one_gives_the_ends_of_the_pick_ray)
{
    Camera* camera = defaultCameraFor(Director::Projection::THREE_D);
    const float zEye = kCameraTestHeight / 1.1566f;

    // Depth 0 is the near plane, 10 in front of the eye, so z is about 975.65. Depth 1 is the far
    // plane, zEye + 570 away, so z is -570. The far check is looser because perspective depth
    // magnifies rounding there.
    const Vec3 nearEnd = camera->unprojectGL(Vec3(320, 570, 0));
    const Vec3 farEnd = camera->unprojectGL(Vec3(320, 570, 1));
    expectNear(nearEnd, Vec3(320, 570, zEye - 10.0f), 0.05f, "near");
    expectNear(farEnd, Vec3(320, 570, -570.0f), 1.0f, "far");

    // A ray through an off-centre point passes that point on the z = 0 plane.
    const Vec3 a = camera->unprojectGL(Vec3(100, 900, 0));
    const Vec3 b = camera->unprojectGL(Vec3(100, 900, 1));
    // The fraction of the ray at which z reaches 0. With ends at about 975.65 and -570 it is
    // 975.65 / 1545.65, or roughly 0.631.
    const float t = a.z / (a.z - b.z);
    expectNear(Vec3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0), Vec3(100, 900, 0), 1.0f,
               "plane hit");
}

TEST_F(CameraTest, moving_a_camera_updates_its_view_projection_and_frustum)
{
    Camera* camera = defaultCameraFor(Director::Projection::TWO_D);
    const AABB box(Vec3(10, 10, -1), Vec3(20, 20, 1));
    EXPECT_TRUE(camera->isVisibleInFrustum(box));
    // Taken, like the visibility above, before the move, so a matrix or frustum that was cached
    // and not refreshed would fail the checks below.
    const Mat4 before = camera->getViewProjectionMatrix();

    // The view now spans x from 1000 to 1640, which leaves the first box outside and brings the
    // one at 1010 in.
    camera->setPosition3D(Vec3(1000, 0, 0));

    EXPECT_NE(camera->getViewProjectionMatrix(), before);
    expectNear(camera->project(Vec3(1000, 0, 0)), Vec2(0, 0), 1e-3f, "moved origin");
    EXPECT_FALSE(camera->isVisibleInFrustum(box));
    EXPECT_TRUE(camera->isVisibleInFrustum(AABB(Vec3(1010, 10, -1), Vec3(1020, 20, 1))));
}

// The expected order is 0x7F00 plus the signed depth, so -1 gives 0x7EFF and 3 gives 0x7F03.
struct CameraOrderCase {
    const char* name;
    bool perspective;
    std::int8_t depth;
    int expectedOrder;
};

class CameraOrderTable : public CameraTest, public ::testing::WithParamInterface<CameraOrderCase> {};

TEST_P(CameraOrderTable, orders_screen_cameras_by_depth_after_0x7f00)
{
    const CameraOrderCase& c = GetParam();
    Camera* camera = c.perspective ? Camera::createPerspective(60, 1, 1, 100) : Camera::create();
    // A camera that already has the wanted depth is checked without the setter having run, so its
    // order must be right from creation.
    if (c.depth != camera->getDepth()) camera->setDepth(c.depth);
    EXPECT_EQ(camera->getRenderOrder(), c.expectedOrder);
    // Both ways of creating a camera must give the same flag and a depth brush as background.
    EXPECT_EQ(camera->getCameraFlag(), 1u);
    ASSERT_NE(camera->getBackgroundBrush(), nullptr);
    EXPECT_EQ(camera->getBackgroundBrush()->getBrushType(), CameraBackgroundBrush::BrushType::DEPTH);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, CameraOrderTable,
    ::testing::Values(CameraOrderCase{"created_default", false, 0, 0x7F00},
                      CameraOrderCase{"perspective_keeps_minus_one", true, -1, 0x7EFF},
                      CameraOrderCase{"raised_depth", false, 3, 0x7F03}),
    [](const ::testing::TestParamInfo<CameraOrderCase>& info) { return std::string(info.param.name); });

// The fixture runs no scene and nothing is being drawn, so both getters must answer null.
TEST_F(CameraTest, the_default_camera_is_the_running_scenes_and_null_without_one)
{
    EXPECT_EQ(Camera::getDefaultCamera(), nullptr);
    EXPECT_EQ(Camera::getVisitingCamera(), nullptr);
}

}  // namespace
}  // namespace engine
