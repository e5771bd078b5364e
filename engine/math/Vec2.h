#pragma once

namespace engine {

/// A two-component float vector, used both as a direction and as a point. Angles are radians.
class Vec2 {
public:
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

    /// Sets both components.
    void set(float xx, float yy) { x = xx; y = yy; }
    /// Sets both components to zero.
    void setZero() { x = 0.0f; y = 0.0f; }
    /// True when both components are exactly zero.
    bool isZero() const { return x == 0.0f && y == 0.0f; }

    /// The Euclidean length.
    float length() const;
    /// The squared length (no square root).
    float lengthSquared() const { return x * x + y * y; }
    /// The Euclidean distance to another point.
    float distance(const Vec2& other) const;
    /// The squared distance to another point.
    float distanceSquared(const Vec2& other) const;
    /// The dot product x1*x2 + y1*y2.
    float dot(const Vec2& other) const { return x * other.x + y * other.y; }
    /// The z component of the 3D cross product of the two vectors (x1*y2 - y1*x2).
    float cross(const Vec2& other) const { return x * other.y - y * other.x; }
    /// The angle of this vector from the positive x axis, in radians (-pi to pi).
    float getAngle() const;

    /// Scales this vector to unit length in place. A vector whose squared length is exactly 1 is
    /// left as it is, and one shorter than 2e-37 (the zero vector included) is left unchanged.
    void normalize();
    /// A copy normalised by the same rule as normalize().
    Vec2 getNormalized() const;

    /// True when both components differ by strictly less than the float epsilon (1.1920929e-7).
    bool fuzzyEquals(const Vec2& other) const;
    /// True when both components differ by at most `variance`.
    bool fuzzyEquals(const Vec2& other, float variance) const;

    /// This point rotated counter-clockwise by `angle` radians about `pivot`.
    Vec2 rotateByAngle(const Vec2& pivot, float angle) const;
    /// The perpendicular (-y, x), this vector turned 90 degrees counter-clockwise.
    Vec2 getPerp() const { return Vec2(-y, x); }
    /// The perpendicular (y, -x), this vector turned 90 degrees clockwise.
    Vec2 getRPerp() const { return Vec2(y, -x); }
    /// The midpoint between this point and another.
    Vec2 getMidpoint(const Vec2& other) const;
    /// Linear interpolation: this at alpha 0, `other` at alpha 1.
    Vec2 lerp(const Vec2& other, float alpha) const;

    /// Finds where the line through A and B meets the line through C and D. On success writes the
    /// parameter along AB to `s` and along CD to `t` (each optional) and returns true. Returns
    /// false, writing nothing, when A equals B, C equals D, or the lines are parallel or collinear.
    static bool isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D,
                                float* s = nullptr, float* t = nullptr);

    Vec2 operator+(const Vec2& v) const { return Vec2(x + v.x, y + v.y); }
    Vec2 operator-(const Vec2& v) const { return Vec2(x - v.x, y - v.y); }
    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
    /// Divides both components; dividing by zero follows IEEE rules (infinities or NaN).
    Vec2 operator/(float s) const { return Vec2(x / s, y / s); }
    Vec2& operator+=(const Vec2& v) { x += v.x; y += v.y; return *this; }
    Vec2& operator-=(const Vec2& v) { x -= v.x; y -= v.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    Vec2& operator/=(float s) { x /= s; y /= s; return *this; }
    /// Exact component comparison; use fuzzyEquals() for the tolerant test.
    bool operator==(const Vec2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vec2& v) const { return !(*this == v); }
    /// Orders by x, then by y (for sorted containers).
    bool operator<(const Vec2& v) const { return x < v.x || (x == v.x && y < v.y); }

    static const Vec2 ZERO;
    static const Vec2 ONE;
    static const Vec2 UNIT_X;
    static const Vec2 UNIT_Y;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

/// Scalar times vector.
inline Vec2 operator*(float s, const Vec2& v) { return Vec2(v.x * s, v.y * s); }

inline constexpr Vec2 Vec2::ZERO{0.0f, 0.0f};
inline constexpr Vec2 Vec2::ONE{1.0f, 1.0f};
inline constexpr Vec2 Vec2::UNIT_X{1.0f, 0.0f};
inline constexpr Vec2 Vec2::UNIT_Y{0.0f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0.0f, 0.0f};
inline constexpr Vec2 Vec2::ANCHOR_TOP_LEFT{0.0f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_RIGHT{1.0f, 0.0f};
inline constexpr Vec2 Vec2::ANCHOR_TOP_RIGHT{1.0f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_RIGHT{1.0f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_LEFT{0.0f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_TOP{0.5f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM{0.5f, 0.0f};

}  // namespace engine
