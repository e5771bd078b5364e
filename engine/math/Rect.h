#pragma once

#include "math/Size.h"
#include "math/Vec2.h"

namespace engine {

/// An origin and a size. Negative sizes are representable; only unionWithRect() takes them into
/// account, every other query assumes a non-negative size.
class Rect {
public:
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height)
        : origin(x, y), size(width, height) {}
    constexpr Rect(const Vec2& pos, const Size& dimension) : origin(pos), size(dimension) {}

    /// Sets origin and size from four floats.
    void setRect(float x, float y, float width, float height);

    /// origin.x
    float getMinX() const { return origin.x; }
    /// origin.x + width / 2
    float getMidX() const { return origin.x + size.width * 0.5f; }
    /// origin.x + width
    float getMaxX() const { return origin.x + size.width; }
    /// origin.y
    float getMinY() const { return origin.y; }
    /// origin.y + height / 2
    float getMidY() const { return origin.y + size.height * 0.5f; }
    /// origin.y + height
    float getMaxY() const { return origin.y + size.height; }

    /// True when the origins are fuzzy-equal and both size components differ by strictly less
    /// than the float epsilon.
    bool equals(const Rect& other) const;
    /// True when minX <= p.x <= maxX and minY <= p.y <= maxY: all four edges count as inside.
    bool containsPoint(const Vec2& point) const;
    /// True when the two rectangles overlap or touch.
    bool intersectsRect(const Rect& other) const;
    /// The smallest rectangle holding both, always of non-negative size; negative widths and
    /// heights of either input are taken into account.
    Rect unionWithRect(const Rect& other) const;
    /// Grows this rectangle in place to the union with another (see unionWithRect()).
    void merge(const Rect& other) { *this = unionWithRect(other); }

    /// Exact comparison of all four floats; use equals() for the tolerant test.
    bool operator==(const Rect& r) const { return origin == r.origin && size == r.size; }
    bool operator!=(const Rect& r) const { return !(*this == r); }

    static const Rect ZERO;
};

inline constexpr Rect Rect::ZERO{0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace engine
