#pragma once

namespace engine {

/// A three-component float vector (point or direction). Cross products are right-handed.
class Vec3 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}

    /// Sets all three components.
    void set(float xx, float yy, float zz) { x = xx; y = yy; z = zz; }
    /// Sets all three components to zero.
    void setZero() { x = y = z = 0.0f; }
    /// True when all three components are exactly zero.
    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }

    /// The dot product with another vector.
    float dot(const Vec3& v) const { return x * v.x + y * v.y + z * v.z; }
    /// The dot product of two vectors.
    static float dot(const Vec3& a, const Vec3& b) { return a.dot(b); }
    /// Writes the right-handed cross product a x b to dst (dst may alias a or b).
    static void cross(const Vec3& a, const Vec3& b, Vec3* dst);
    /// Replaces this vector by this x v.
    void cross(const Vec3& v);
    /// dst = a + b.
    static void add(const Vec3& a, const Vec3& b, Vec3* dst);
    /// dst = a - b.
    static void subtract(const Vec3& a, const Vec3& b, Vec3* dst);

    /// The Euclidean length.
    float length() const;
    /// The squared length.
    float lengthSquared() const { return x * x + y * y + z * z; }
    /// The Euclidean distance to another point.
    float distance(const Vec3& v) const;
    /// The squared distance to another point.
    float distanceSquared(const Vec3& v) const;

    /// Scales to unit length in place. A vector whose squared length is exactly 1 is left as it
    /// is; one shorter than 2e-37 (the zero vector included) is left unchanged.
    void normalize();
    /// A copy normalised by the same rule as normalize().
    Vec3 getNormalized() const;

    /// Linear interpolation: this at alpha 0, `target` at alpha 1.
    Vec3 lerp(const Vec3& target, float alpha) const;

    Vec3 operator+(const Vec3& v) const { return Vec3(x + v.x, y + v.y, z + v.z); }
    Vec3 operator-(const Vec3& v) const { return Vec3(x - v.x, y - v.y, z - v.z); }
    Vec3 operator-() const { return Vec3(-x, -y, -z); }
    Vec3 operator*(float s) const { return Vec3(x * s, y * s, z * s); }
    /// Divides each component; dividing by zero follows IEEE rules.
    Vec3 operator/(float s) const { return Vec3(x / s, y / s, z / s); }
    Vec3& operator+=(const Vec3& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Vec3& operator-=(const Vec3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    /// Exact component comparison.
    bool operator==(const Vec3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vec3& v) const { return !(*this == v); }

    static const Vec3 ZERO;
    static const Vec3 ONE;
    static const Vec3 UNIT_X;
    static const Vec3 UNIT_Y;
    static const Vec3 UNIT_Z;
};

/// Scalar times vector.
inline Vec3 operator*(float s, const Vec3& v) { return v * s; }

inline constexpr Vec3 Vec3::ZERO{0.0f, 0.0f, 0.0f};
inline constexpr Vec3 Vec3::ONE{1.0f, 1.0f, 1.0f};
inline constexpr Vec3 Vec3::UNIT_X{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 Vec3::UNIT_Y{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 Vec3::UNIT_Z{0.0f, 0.0f, 1.0f};

}  // namespace engine
