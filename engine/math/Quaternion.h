#pragma once

#include "math/Vec3.h"

namespace engine {

class Mat4;

/// A rotation quaternion: the vector part (x, y, z) first, the scalar w last. Angles are radians.
class Quaternion {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    /// The identity (0, 0, 0, 1).
    constexpr Quaternion() = default;
    constexpr Quaternion(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}
    /// The rotation by `angle` about `axis` (see createFromAxisAngle()).
    Quaternion(const Vec3& axis, float angle);
    /// The rotation part of a matrix (see createFromRotationMatrix()).
    explicit Quaternion(const Mat4& m);

    /// The shared identity quaternion.
    static const Quaternion& identity();
    /// The shared all-zero quaternion.
    static const Quaternion& zero();

    /// Writes the rotation part of a matrix to dst (Mat4::getRotation); dst is left unwritten
    /// when the matrix has a degenerate scale.
    static void createFromRotationMatrix(const Mat4& m, Quaternion* dst);
    /// Writes the rotation by `angle` about `axis`: the axis copy is normalised by the vector rule
    /// (a zero axis stays zero, giving (0, 0, 0, cos(angle / 2))), then (x, y, z) = axis *
    /// sin(angle / 2) and w = cos(angle / 2).
    static void createFromAxisAngle(const Vec3& axis, float angle, Quaternion* dst);

    /// Component assignment.
    void set(float xx, float yy, float zz, float ww) { x = xx; y = yy; z = zz; w = ww; }
    /// Copies another quaternion.
    void set(const Quaternion& q) { *this = q; }
    /// Sets from a matrix's rotation part (unchanged when the matrix is degenerate).
    void set(const Mat4& m);
    /// Sets from an axis and an angle (see createFromAxisAngle()).
    void setFromAxisAngle(const Vec3& axis, float angle);
    /// Sets to the identity.
    void setIdentity() { set(0.0f, 0.0f, 0.0f, 1.0f); }

    /// True when exactly (0, 0, 0, 1).
    bool isIdentity() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 1.0f; }
    /// True when all four components are exactly zero.
    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 0.0f; }

    /// Negates the vector part in place.
    void conjugate() { x = -x; y = -y; z = -z; }
    /// A copy with the vector part negated.
    Quaternion getConjugated() const { return Quaternion(-x, -y, -z, w); }
    /// Inverts in place and returns true: a unit quaternion is conjugated exactly, any other is
    /// conjugated and divided by its squared norm. Returns false and leaves the value unchanged
    /// when the squared norm is below 1e-6.
    bool inverse();
    /// An inverted copy; comes back unchanged when inverse() would fail.
    Quaternion getInversed() const;
    /// Scales to unit norm in place; unchanged when the squared norm is exactly 1 or the norm is
    /// below 1e-6.
    void normalize();
    /// A copy normalised by the same rule.
    Quaternion getNormalized() const;

    /// this = this * q (Hamilton product, this on the left).
    void multiply(const Quaternion& q) { multiply(*this, q, this); }
    /// dst = q1 * q2 (Hamilton product); dst may alias either operand.
    static void multiply(const Quaternion& q1, const Quaternion& q2, Quaternion* dst);

    /// Writes this rotation's unit axis to `axis` and returns its angle in radians. The identity
    /// (or any quaternion with a zero vector part) gives the zero axis and angle 0.
    float toAxisAngle(Vec3* axis) const;

    /// dst = (1 - t) * q1 + t * q2 component-wise, not renormalised; t of exactly 0 or 1 gives
    /// q1 or q2 exactly.
    static void lerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst);
    /// An approximate spherical interpolation along the shorter arc, without trigonometric
    /// functions, pulled back to unit length; t of exactly 0 or 1 gives q1 or q2 exactly.
    static void slerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst);

    Quaternion operator*(const Quaternion& q) const;
    Quaternion& operator*=(const Quaternion& q) { multiply(q); return *this; }
    /// Every component times a scalar.
    Quaternion operator*(float s) const { return Quaternion(x * s, y * s, z * s, w * s); }
    /// Component-wise sum.
    Quaternion operator+(const Quaternion& q) const {
        return Quaternion(x + q.x, y + q.y, z + q.z, w + q.w);
    }
    /// All four components negated (the same rotation).
    Quaternion operator-() const { return Quaternion(-x, -y, -z, -w); }
    /// The vector rotated by this (unit) quaternion.
    Vec3 operator*(const Vec3& v) const;
    /// Exact comparison.
    bool operator==(const Quaternion& q) const {
        return x == q.x && y == q.y && z == q.z && w == q.w;
    }
    bool operator!=(const Quaternion& q) const { return !(*this == q); }

private:
    static void slerpComponents(float x1, float y1, float z1, float w1, float x2, float y2,
                                float z2, float w2, float t, float* dstx, float* dsty, float* dstz,
                                float* dstw);
};

}  // namespace engine
