#include "math/PolylineStrip.h"

#include <algorithm>
#include <cmath>

#include "math/MathBase.h"

namespace engine {

namespace {
namespace polyline_strip {

// Below 70 degrees a joint uses the perpendicular of its bisector, below 170 the bisector itself.
constexpr float kSharpAngle = 1.2217305f;
constexpr float kFlatAngle = 2.9670596f;

// The unit direction along which the outline vertices of point i are pushed out.
Vec2 offsetDirection(const Vec2* points, unsigned int i, unsigned int n) {
    const Vec2& p = points[i];
    if (i == 0) return (p - points[1]).getNormalized().getPerp();
    if (i == n - 1) return (points[n - 2] - p).getNormalized().getPerp();

    const Vec2 a = (points[i + 1] - p).getNormalized();
    const Vec2 b = (points[i - 1] - p).getNormalized();
    // Rounding can push the dot product of two unit vectors just past +-1; acos would give NaN.
    const float angle = std::acos(std::clamp(a.dot(b), -1.0f, 1.0f));
    if (angle < kSharpAngle) return ((a + b) * 0.5f).getNormalized().getPerp();
    if (angle < kFlatAngle) return ((a + b) * 0.5f).getNormalized();
    return (points[i + 1] - points[i - 1]).getNormalized().getPerp();
}

// True when the quad between outline pairs i and i + 1 would cross itself.
bool pairsCross(const Vec2* vertices, unsigned int i) {
    const Vec2& p1 = vertices[2 * i];
    const Vec2& p2 = vertices[2 * i + 1];
    const Vec2& p3 = vertices[2 * i + 2];
    const Vec2& p4 = vertices[2 * i + 3];
    float s = 0.0f;
    const bool fixable = ccVertexLineIntersect(p1.x, p1.y, p4.x, p4.y, p2.x, p2.y, p3.x, p3.y, &s);
    return !fixable || s < 0.0f || s > 1.0f;
}

}  // namespace polyline_strip
}  // namespace

void ccVertexLineToPolygon(const Vec2* points, float stroke, Vec2* vertices, unsigned int offset,
                           unsigned int count) {
    const unsigned int n = offset + count;
    if (n <= 1) return;
    const float halfStroke = stroke * 0.5f;

    for (unsigned int i = offset; i < n; ++i) {
        const Vec2 d = polyline_strip::offsetDirection(points, i, n);
        vertices[2 * i] = points[i] + d * halfStroke;
        vertices[2 * i + 1] = points[i] - d * halfStroke;
    }

    for (unsigned int i = offset == 0 ? 0 : offset - 1; i + 1 < n; ++i) {
        if (polyline_strip::pairsCross(vertices, i)) std::swap(vertices[2 * i + 2], vertices[2 * i + 3]);
    }
}

bool ccVertexLineIntersect(float ax, float ay, float bx, float by, float cx, float cy, float dx,
                           float dy, float* t) {
    if ((ax == bx && ay == by) || (cx == dx && cy == dy)) return false;

    // Move A to the origin and turn the plane so that B lies on the positive x axis.
    bx -= ax;
    by -= ay;
    cx -= ax;
    cy -= ay;
    dx -= ax;
    dy -= ay;
    const float length = std::sqrt(bx * bx + by * by);
    if (length < kLengthTolerance) return false;
    const float cosine = bx / length;
    const float sine = by / length;

    const float rotatedCx = cx * cosine + cy * sine;
    const float rotatedCy = cy * cosine - cx * sine;
    const float rotatedDx = dx * cosine + dy * sine;
    const float rotatedDy = dy * cosine - dx * sine;
    if (rotatedCy == rotatedDy) return false;

    *t = (rotatedDx + (rotatedCx - rotatedDx) * rotatedDy / (rotatedDy - rotatedCy)) / length;
    return true;
}

}  // namespace engine
