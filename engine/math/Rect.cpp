/*
 * Compares, tests and joins rectangles through the edges derived from origin and size. The
 * containment and overlap tests expect each min edge to be no greater than its max edge; the union
 * sorts the edges itself.
 */
#include "math/Rect.h"

#include <algorithm>
#include <cmath>

#include "math/MathBase.h"

namespace engine {

void Rect::setRect(float x, float y, float width, float height) {
    origin.set(x, y);
    size.setSize(width, height);
}

bool Rect::equals(const Rect& other) const {
    return origin.fuzzyEquals(other.origin) && size.equals(other.size);
}

bool Rect::containsPoint(const Vec2& point) const {
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() &&
           point.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& other) const {
    // Apart means one ends strictly before the other starts, so x ranges 0 to 2 and 2 to 4 still
    // meet.
    return !(getMaxX() < other.getMinX() || other.getMaxX() < getMinX() ||
             getMaxY() < other.getMinY() || other.getMaxY() < getMinY());
}

Rect Rect::unionWithRect(const Rect& other) const {
    // An origin of 5 with width -3 has edges 5 and 2, sorted here to 2 and 5.
    const float thisLeft = std::min(getMinX(), getMaxX());
    const float thisRight = std::max(getMinX(), getMaxX());
    const float thisBottom = std::min(getMinY(), getMaxY());
    const float thisTop = std::max(getMinY(), getMaxY());
    const float otherLeft = std::min(other.getMinX(), other.getMaxX());
    const float otherRight = std::max(other.getMinX(), other.getMaxX());
    const float otherBottom = std::min(other.getMinY(), other.getMaxY());
    const float otherTop = std::max(other.getMinY(), other.getMaxY());

    const float left = std::min(thisLeft, otherLeft);
    const float bottom = std::min(thisBottom, otherBottom);
    const float right = std::max(thisRight, otherRight);
    const float top = std::max(thisTop, otherTop);
    // Empty inputs still count: (0, 0, 0, 0) joined with (5, 5, 1, 1) gives (0, 0, 6, 6).
    return Rect(left, bottom, right - left, top - bottom);
}

}  // namespace engine
