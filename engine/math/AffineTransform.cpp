/*
 * Applies, combines and inverts 2D affine transforms, where x' = a*x + c*y + tx and y' = b*x + d*y
 * + ty, and converts them to and from 4x4 float matrices. Translate, rotate and scale put the new
 * step in front: points go through it first, then through t. Rectangles are mapped by their
 * corners and come back as axis-aligned bounds.
 */
#include "math/AffineTransform.h"

#include <algorithm>
#include <cmath>

#include "math/MathBase.h"

namespace engine {

namespace {
namespace affine_transform {

// The bounding rectangle of four points.
Rect boundingRect(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3) {
    const float minX = std::min({p0.x, p1.x, p2.x, p3.x});
    const float maxX = std::max({p0.x, p1.x, p2.x, p3.x});
    const float minY = std::min({p0.y, p1.y, p2.y, p3.y});
    const float maxY = std::max({p0.y, p1.y, p2.y, p3.y});
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// Maps the corners (minX, minY), (maxX, minY), (minX, maxY), (maxX, maxY) and bounds the result.
template <typename MapPoint>
Rect mapRectCorners(const Rect& rect, MapPoint map) {
    const float left = rect.getMinX();
    const float right = rect.getMaxX();
    const float bottom = rect.getMinY();
    const float top = rect.getMaxY();
    // Rotation or mirroring can make any corner the extreme one, so all four are mapped. A
    // rectangle 2 wide and 1 high at the origin, turned by 90 degrees (b = 1, c = -1), spans x
    // -1..0 and y 0..2.
    return boundingRect(map(Vec2(left, bottom)), map(Vec2(right, bottom)),
                              map(Vec2(left, top)), map(Vec2(right, top)));
}

}  // namespace affine_transform
}  // namespace

AffineTransform AffineTransformMake(float a, float b, float c, float d, float tx, float ty) {
    return AffineTransform{a, b, c, d, tx, ty};
}

AffineTransform AffineTransformMakeIdentity() { return AffineTransform::IDENTITY; }

Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t) {
    const double x = point.x;
    const double y = point.y;
    return Vec2(static_cast<float>(static_cast<double>(t.a) * x + static_cast<double>(t.c) * y +
                                   static_cast<double>(t.tx)),
                static_cast<float>(static_cast<double>(t.b) * x + static_cast<double>(t.d) * y +
                                   static_cast<double>(t.ty)));
}

Vec2 PointApplyTransform(const Vec2& point, const Mat4& m) {
    Vec3 result;
    // The point enters with z 0 and w 1, so that translation takes effect; the resulting z is
    // dropped.
    m.transformVector(point.x, point.y, 0.0f, 1.0f, &result);
    return Vec2(result.x, result.y);
}

// A size has no position, so tx and ty are left out. Mirroring gives negative results: with a = -1
// and c = 0, width 10 becomes -10.
Size SizeApplyAffineTransform(const Size& size, const AffineTransform& t) {
    return Size(t.a * size.width + t.c * size.height, t.b * size.width + t.d * size.height);
}

Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t) {
    return affine_transform::mapRectCorners(rect, [&t](const Vec2& p) { return PointApplyAffineTransform(p, t); });
}

Rect RectApplyTransform(const Rect& rect, const Mat4& m) {
    return affine_transform::mapRectCorners(rect, [&m](const Vec2& p) { return PointApplyTransform(p, m); });
}

AffineTransform AffineTransformTranslate(const AffineTransform& t, float x, float y) {
    // The offset passes through t's linear part: under a scale of 2, moving by 5 adds 10 to tx.
    return AffineTransform{t.a, t.b, t.c, t.d, t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty};
}

// `angle` is in radians. The translation is unchanged because the turn happens about the origin
// before t applies.
AffineTransform AffineTransformRotate(const AffineTransform& t, float angle) {
    const float co = std::cos(angle);
    const float si = std::sin(angle);
    return AffineTransform{co * t.a + si * t.c, co * t.b + si * t.d, co * t.c - si * t.a,
                           co * t.d - si * t.b, t.tx, t.ty};
}

AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy) {
    return AffineTransform{t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty};
}

// t1 is applied first. Moving by 5 and then scaling by 2 gives tx = 10; the other order gives 5.
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2) {
    return AffineTransform{t1.a * t2.a + t1.b * t2.c,
                           t1.a * t2.b + t1.b * t2.d,
                           t1.c * t2.a + t1.d * t2.c,
                           t1.c * t2.b + t1.d * t2.d,
                           t1.tx * t2.a + t1.ty * t2.c + t2.tx,
                           t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

Mat4 TransformConcat(const Mat4& m1, const Mat4& m2) { return m1 * m2; }

// Compares exactly, so transforms computed by different routes may differ through rounding alone.
bool AffineTransformEqualToTransform(const AffineTransform& t1, const AffineTransform& t2) {
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx &&
           t1.ty == t2.ty;
}

AffineTransform AffineTransformInvert(const AffineTransform& t) {
    const float determinant = t.a * t.d - t.b * t.c;
    // For a determinant this close to zero t comes back unchanged, so a caller that must tell the
    // cases apart has to test the determinant itself. A uniform scale of 0.01 already brings it
    // down to 0.0001.
    if (std::fabs(determinant) <= kLengthTolerance) return t;
    const float k = 1.0f / determinant;
    return AffineTransform{t.d * k,  -t.b * k, -t.c * k, t.a * k, k * (t.c * t.ty - t.d * t.tx),
                           k * (t.b * t.tx - t.a * t.ty)};
}

// Picks the 2D part out of a column-major matrix; the other ten elements are ignored.
void GLToCGAffine(const float* m, AffineTransform* t) {
    *t = AffineTransform{m[0], m[1], m[4], m[5], m[12], m[13]};
}

void CGAffineToGL(const AffineTransform& t, float* m) {
    // Elements not set below keep their values from a default-constructed Mat4. `m` needs room for
    // 16 floats.
    Mat4 result;
    result.m[0] = t.a;
    result.m[1] = t.b;
    result.m[4] = t.c;
    result.m[5] = t.d;
    result.m[12] = t.tx;
    result.m[13] = t.ty;
    for (int i = 0; i < 16; ++i) m[i] = result.m[i];
}

}  // namespace engine
