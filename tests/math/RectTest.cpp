/*
 * Checks edge, overlap, union and tolerance rules of Rect, then conversion, arithmetic and
 * comparison of Size. The tests share no state. Where a rule has several boundary cases they sit
 * in a table that one loop walks, streaming the values so that a failing row can be told from the
 * others.
 */
#include "math/Rect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "math/MathBase.h"
#include "math/Size.h"

namespace engine {
namespace {

struct RectContainsCase {
    Vec2 point;
    bool inside;
};

// The far edges are 10 + 30 = 40 and 20 + 40 = 60, and both belong to the rectangle, so a miss of
// 0.001 on any side is the first thing to fall outside.
TEST(RectTest, contains_points_on_all_four_edges) {
    const Rect r(10.0f, 20.0f, 30.0f, 40.0f);
    const RectContainsCase cases[] = {
        {{10.0f, 20.0f}, true},     {{40.0f, 60.0f}, true},   {{10.0f, 60.0f}, true},
        {{40.0f, 20.0f}, true},     {{25.0f, 40.0f}, true},   {{40.001f, 20.0f}, false},
        {{9.999f, 40.0f}, false},   {{25.0f, 60.001f}, false}, {{25.0f, 19.999f}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r.containsPoint(c.point), c.inside) << c.point.x << "," << c.point.y;
    }
}

struct RectUnionCase {
    Rect a, b, expected;
};

// A negative size extends back from the origin: {20, 20, -5, -5} covers 15 to 20, so its union
// with 0 to 10 runs from 0 to 20.
TEST(RectTest, union_accounts_for_negative_sizes_and_has_a_non_negative_size) {
    const RectUnionCase cases[] = {
        {{0, 0, 10, 10}, {20, 20, -5, -5}, {0, 0, 20, 20}},
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {0, 0, 15, 15}},
        {{10, 10, -10, -10}, {2, 2, 1, 1}, {0, 0, 10, 10}},
        {{-5, 3, 1, 1}, {4, -2, 1, 1}, {-5, -2, 10, 6}},
    };
    for (const auto& c : cases) {
        const Rect u = c.a.unionWithRect(c.b);
        EXPECT_TRUE(u.equals(c.expected))
            << u.origin.x << "," << u.origin.y << " " << u.size.width << "x" << u.size.height;
        // The union must not depend on which rectangle is the receiver.
        EXPECT_TRUE(c.b.unionWithRect(c.a).equals(c.expected));
    }
}

TEST(RectTest, tolerant_equality_uses_the_float_epsilon_on_every_component) {
    const Rect r(1.0f, 1.0f, 1.0f, 1.0f);
    // The closest float above 1, so each check below differs in one component by the smallest
    // possible step.
    const float next = std::nextafter(1.0f, 2.0f);
    EXPECT_TRUE(r.equals(Rect(1.0f, 1.0f, 1.0f, 1.0f)));
    EXPECT_FALSE(r.equals(Rect(next, 1.0f, 1.0f, 1.0f)));
    EXPECT_FALSE(r.equals(Rect(1.0f, next, 1.0f, 1.0f)));
    EXPECT_FALSE(r.equals(Rect(1.0f, 1.0f, next, 1.0f)));
    EXPECT_FALSE(r.equals(Rect(1.0f, 1.0f, 1.0f, next)));
    EXPECT_TRUE(Rect(0, 0, 0, 0).equals(Rect(0, 0, kFloatEpsilon / 2, -kFloatEpsilon / 2)));
}

TEST(RectTest, reports_its_edges_and_overlap) {
    Rect r;
    r.setRect(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(r.getMinX(), 1.0f);
    EXPECT_EQ(r.getMaxX(), 4.0f);
    EXPECT_EQ(r.getMinY(), 2.0f);
    EXPECT_EQ(r.getMaxY(), 6.0f);
    // Touching counts as overlap: the two share only the corner (4, 6).
    EXPECT_TRUE(r.intersectsRect(Rect(4.0f, 6.0f, 1.0f, 1.0f)));
    EXPECT_FALSE(r.intersectsRect(Rect(4.5f, 0.0f, 1.0f, 10.0f)));
    EXPECT_EQ(Rect::ZERO, Rect());
}

TEST(SizeTest, converts_from_vectors_and_compares_within_the_float_epsilon) {
    // Copy initialisation compiles only while the conversion from Vec2 stays implicit.
    Size s = Vec2(3.0f, 4.0f);
    EXPECT_EQ(s, Size(3.0f, 4.0f));
    s = Vec2(5.0f, 6.0f);
    EXPECT_EQ(s.width, 5.0f);
    EXPECT_EQ(s.height, 6.0f);
    EXPECT_EQ((Size(1, 2) + Size(3, 4)) * 2.0f, Size(8, 12));
    EXPECT_EQ((Size(8, 12) - Size(2, 2)) / 2.0f, Size(3, 5));
    EXPECT_TRUE(Size(1.0f, 1.0f).equals(Size(1.0f + kFloatEpsilon / 2, 1.0f)));
    EXPECT_FALSE(Size(1.0f, 1.0f).equals(Size(1.0f, std::nextafter(1.0f, 2.0f))));
    EXPECT_TRUE(Size::ZERO.equals(Size()));
}

}  // namespace
}  // namespace engine
