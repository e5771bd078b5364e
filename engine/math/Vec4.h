#pragma once

namespace engine {

/// A four-component float vector: homogeneous points and directions, and colours (x, y, z, w as
/// red, green, blue, alpha).
class Vec4 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vec4() = default;
    constexpr Vec4(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}

    /// Sets all four components.
    void set(float xx, float yy, float zz, float ww) { x = xx; y = yy; z = zz; w = ww; }
    /// Adds another vector component-wise, in place.
    void add(const Vec4& v) { x += v.x; y += v.y; z += v.z; w += v.w; }
    /// Subtracts another vector component-wise, in place.
    void subtract(const Vec4& v) { x -= v.x; y -= v.y; z -= v.z; w -= v.w; }
    /// Multiplies all four components by `factor`.
    void scale(float factor) { x *= factor; y *= factor; z *= factor; w *= factor; }
    /// Raises each component to `min`'s where below it, then lowers it to `max`'s where above it;
    /// where min exceeds max the result is max.
    void clamp(const Vec4& min, const Vec4& max);
    /// The four-component dot product.
    float dot(const Vec4& v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }
    /// The Euclidean length over four components.
    float length() const;
    /// The squared length.
    float lengthSquared() const { return dot(*this); }
    /// Scales to unit length in place; unchanged when the squared length is exactly 1 or the
    /// length is below 2e-37.
    void normalize();

    Vec4 operator+(const Vec4& v) const { return Vec4(x + v.x, y + v.y, z + v.z, w + v.w); }
    Vec4 operator-(const Vec4& v) const { return Vec4(x - v.x, y - v.y, z - v.z, w - v.w); }
    Vec4 operator-() const { return Vec4(-x, -y, -z, -w); }
    Vec4 operator*(float s) const { return Vec4(x * s, y * s, z * s, w * s); }
    Vec4& operator+=(const Vec4& v) { add(v); return *this; }
    Vec4& operator-=(const Vec4& v) { subtract(v); return *this; }
    Vec4& operator*=(float s) { scale(s); return *this; }
    /// Exact component comparison.
    bool operator==(const Vec4& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    bool operator!=(const Vec4& v) const { return !(*this == v); }

    static const Vec4 ZERO;
    static const Vec4 ONE;
};

inline constexpr Vec4 Vec4::ZERO{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vec4 Vec4::ONE{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace engine
