/*
 * Checks the conversion of a polyline into a triangle strip with two vertices per point, and the
 * line intersection helper next to it. Point i owns vertices 2i and 2i + 1, placed on opposite
 * sides at half the stroke width. The tests cover straight runs, corners, appending to an existing
 * strip, and repeated or folded points that leave no usable direction.
 */
#include "math/PolylineStrip.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

void polylineTestExpectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

TEST(PolylineStripTest, a_single_point_writes_nothing) {
    const Vec2 points[] = {{3, 4}};
    // The marker values show that the output stays untouched: one point gives no direction to
    // offset along.
    Vec2 vertices[2] = {{-7, -7}, {-7, -7}};
    ccVertexLineToPolygon(points, 2.0f, vertices, 0, 1);
    EXPECT_EQ(vertices[0], Vec2(-7, -7));
    EXPECT_EQ(vertices[1], Vec2(-7, -7));
}

TEST(PolylineStripTest, a_straight_line_gets_pairs_at_half_the_stroke_either_side) {
    const Vec2 points[] = {{0, 0}, {5, 0}, {10, 0}};
    Vec2 vertices[6];
    ccVertexLineToPolygon(points, 2.0f, vertices, 0, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(vertices[2 * i].x, points[i].x, 1e-5f) << i;
        EXPECT_NEAR(vertices[2 * i + 1].x, points[i].x, 1e-5f) << i;
        EXPECT_NEAR(std::fabs(vertices[2 * i].y), 1.0f, 1e-5f) << i;
        EXPECT_NEAR(vertices[2 * i].y, -vertices[2 * i + 1].y, 1e-5f) << i;
        // Every pair keeps the same side so the strip's quads do not twist.
        EXPECT_EQ(vertices[2 * i].y, vertices[0].y) << i;
    }
}

TEST(PolylineStripTest, a_right_angle_joint_lies_on_the_bisector) {
    const Vec2 points[] = {{0, 0}, {10, 0}, {10, 10}};
    Vec2 vertices[6];
    ccVertexLineToPolygon(points, 2.0f, vertices, 0, 3);
    const float h = std::sqrt(0.5f);
    const Vec2 a = vertices[2] - points[1];
    const Vec2 b = vertices[3] - points[1];
    // The joint vertices sit half a stroke from the point, measured along the bisector, so each
    // component is about 0.707. A full mitre would place them sqrt(2) away.
    EXPECT_NEAR(a.length(), 1.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(a.x), h, 1e-5f);
    EXPECT_NEAR(std::fabs(a.y), h, 1e-5f);
    polylineTestExpectNear(b, -a);
}

TEST(PolylineStripTest, an_offset_writes_only_the_new_points) {
    const Vec2 points[] = {{0, 0}, {5, 0}, {10, 0}, {15, 0}};
    Vec2 whole[8];
    ccVertexLineToPolygon(points, 4.0f, whole, 0, 4);
    Vec2 partial[8];
    ccVertexLineToPolygon(points, 4.0f, partial, 0, 2);
    // The first call treated point 1 as the end of the line and wrote vertices 0 to 3 only.
    // Marking 4 and 5 proves that the second call, starting at point 2, produces its own output.
    partial[4] = partial[5] = Vec2(-9, -9);
    ccVertexLineToPolygon(points, 4.0f, partial, 2, 2);
    for (int i = 4; i < 8; ++i) polylineTestExpectNear(partial[i], whole[i]);
}

TEST(PolylineStripTest, repeated_and_folded_points_give_finite_vertices) {
    // Coincident points give a zero-length direction, and a line folded back on itself gives two
    // opposite directions that cancel out. Normalising either one unguarded would yield NaN or
    // infinity. The 1e-6 case is almost, but not exactly, folded.
    const Vec2 cases[][3] = {
        {{1, 1}, {1, 1}, {1, 1}},
        {{0, 0}, {0, 0}, {4, 0}},
        {{0, 0}, {10, 0}, {0, 1e-6f}},
        {{0, 0}, {10, 0}, {0, 0}},
    };
    for (const auto& points : cases) {
        Vec2 vertices[6];
        ccVertexLineToPolygon(points, 3.0f, vertices, 0, 3);
        for (const Vec2& v : vertices) {
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << points[2].x << "," << points[2].y;
        }
    }
}

// Holds the end points of segments AB and CD. The expected t is used only when found is true.
struct PolylineIntersectCase {
    const char* name;
    float ax, ay, bx, by, cx, cy, dx, dy;
    bool found;
    float t;
};

TEST(PolylineStripTest, segment_intersection_gives_the_fraction_along_the_first_segment) {
    // The result t is measured along AB: a crossing at x = 1 on a segment from 0 to 4 gives 0.25.
    // The segments are treated as endless lines, so t = 3 still counts as found and a caller that
    // needs a true crossing must check the range. A length of 1e-30 squares to zero in a float, so
    // it fails like equal points.
    const PolylineIntersectCase cases[] = {
        {"crossing a quarter along", 0, 0, 4, 0, 1, -1, 1, 1, true, 0.25f},
        {"rotated segments", 0, 0, 2, 2, 0, 2, 2, 0, true, 0.5f},
        {"beyond the end", 0, 0, 1, 0, 3, -1, 3, 1, true, 3.0f},
        {"parallel", 0, 0, 1, 0, 0, 1, 1, 1, false, 0},
        {"A equals B", 1, 1, 1, 1, 0, 0, 1, 0, false, 0},
        {"C equals D", 0, 0, 1, 0, 2, 2, 2, 2, false, 0},
        {"A and B too close to measure", 0, 0, 1e-30f, 0, 0, -1, 0, 1, false, 0},
    };
    for (const auto& c : cases) {
        float t = -42.0f;
        EXPECT_EQ(ccVertexLineIntersect(c.ax, c.ay, c.bx, c.by, c.cx, c.cy, c.dx, c.dy, &t),
                  c.found)
            << c.name;
        // On failure t must still hold -42, so a caller's value survives when there is no
        // intersection.
        EXPECT_NEAR(t, c.found ? c.t : -42.0f, 1e-6f) << c.name;
    }
}

}  // namespace
}  // namespace engine
