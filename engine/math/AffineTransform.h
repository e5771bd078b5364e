#pragma once

#include "math/Mat4.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"

namespace engine {

/// A 2D affine transform mapping (x, y) to (a*x + c*y + tx, b*x + d*y + ty). Angles are radians.
struct AffineTransform {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    static const AffineTransform IDENTITY;
};

inline constexpr AffineTransform AffineTransform::IDENTITY{};

/// A transform from its six values.
AffineTransform AffineTransformMake(float a, float b, float c, float d, float tx, float ty);
/// The identity transform.
AffineTransform AffineTransformMakeIdentity();

/// (a*x + c*y + tx, b*x + d*y + ty), each evaluated in double precision and rounded to float.
Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t);
/// The (x, y) of m applied to (point.x, point.y, 0, 1).
Vec2 PointApplyTransform(const Vec2& point, const Mat4& m);
/// The size treated as a vector: (a*w + c*h, b*w + d*h), translation ignored.
Size SizeApplyAffineTransform(const Size& size, const AffineTransform& t);
/// The bounding rectangle of the rectangle's four transformed corners.
Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t);
/// The bounding rectangle of the rectangle's four corners mapped through m as points (z 0, w 1).
Rect RectApplyTransform(const Rect& rect, const Mat4& m);

/// t with a translation by (x, y) applied first: the linear part stays, the origin moves.
AffineTransform AffineTransformTranslate(const AffineTransform& t, float x, float y);
/// t with a rotation by `angle` radians applied first.
AffineTransform AffineTransformRotate(const AffineTransform& t, float angle);
/// t with a scale by (sx, sy) applied first.
AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy);
/// t1 followed by t2 (a point goes through t1, then through t2).
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2);
/// m1 * m2 by value: m2 applies first to a column vector.
Mat4 TransformConcat(const Mat4& m1, const Mat4& m2);
/// True when all six values are exactly equal.
bool AffineTransformEqualToTransform(const AffineTransform& t1, const AffineTransform& t2);
/// The inverse transform. A singular transform (|a*d - b*c| at or below 2e-37) has no inverse;
/// it is then returned unchanged instead of dividing by zero.
AffineTransform AffineTransformInvert(const AffineTransform& t);

/// Copies the 2D part of a column-major 4x4 matrix: a, b, c, d from elements 0, 1, 4, 5 and tx,
/// ty from elements 12, 13.
void GLToCGAffine(const float* m, AffineTransform* t);
/// Writes the transform as a column-major 4x4 matrix: the identity with a, b, c, d in elements
/// 0, 1, 4, 5 and tx, ty in elements 12, 13.
void CGAffineToGL(const AffineTransform& t, float* m);

}  // namespace engine
