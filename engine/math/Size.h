#pragma once

#include "math/Vec2.h"

namespace engine {

/// A width and a height in points (or pixels where a caller says so).
class Size {
public:
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    /// From a vector: x becomes the width, y the height.
    constexpr Size(const Vec2& v) : width(v.x), height(v.y) {}  // NOLINT: implicit on purpose

    /// Assigns from a vector: x becomes the width, y the height.
    Size& operator=(const Vec2& v) { width = v.x; height = v.y; return *this; }
    /// The size as a vector (width, height).
    operator Vec2() const { return Vec2(width, height); }

    /// Sets both dimensions.
    void setSize(float w, float h) { width = w; height = h; }
    /// True when both dimensions differ by strictly less than the float epsilon.
    bool equals(const Size& other) const;

    Size operator+(const Size& s) const { return Size(width + s.width, height + s.height); }
    Size operator-(const Size& s) const { return Size(width - s.width, height - s.height); }
    Size operator*(float a) const { return Size(width * a, height * a); }
    /// Divides both dimensions; dividing by zero follows IEEE rules.
    Size operator/(float a) const { return Size(width / a, height / a); }
    /// Exact comparison; use equals() for the tolerant test.
    bool operator==(const Size& s) const { return width == s.width && height == s.height; }
    bool operator!=(const Size& s) const { return !(*this == s); }

    static const Size ZERO;
};

inline constexpr Size Size::ZERO{0.0f, 0.0f};

}  // namespace engine
