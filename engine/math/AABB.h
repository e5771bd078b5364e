#pragma once

#include "math/Vec3.h"

namespace engine {

class Mat4;

/// An axis-aligned box given by its `min` and `max` corners. The empty box runs from
/// (99999, 99999, 99999) to (-99999, -99999, -99999), so growing it by any point within +-99999
/// replaces both bounds; there is no separate emptiness flag.
class AABB {
public:
    Vec3 min;
    Vec3 max;

    /// The empty box.
    AABB();
    /// The given bounds, unchecked.
    AABB(const Vec3& minPoint, const Vec3& maxPoint);

    /// The centre point.
    Vec3 getCenter() const;
    /// Writes the eight corners to dst: the face at max z counter-clockwise from its top left,
    /// (min.x, max.y, max.z) first, then the face at min z counter-clockwise from its top right.
    void getCorners(Vec3* dst) const;
    /// True when the boxes overlap on all three axes; touching boxes intersect.
    bool intersects(const AABB& other) const;
    /// True when min <= p <= max on every axis, bounds included.
    bool containPoint(const Vec3& point) const;
    /// Grows to the component-wise minimum and maximum of both boxes.
    void merge(const AABB& other);
    /// Sets the bounds, unchecked.
    void set(const Vec3& minPoint, const Vec3& maxPoint);
    /// Makes this the empty box.
    void reset();
    /// True when min exceeds max on any axis (the empty box does).
    bool isEmpty() const;
    /// Grows the box to enclose `count` points; nothing for count <= 0.
    void updateMinMax(const Vec3* points, long count);
    /// Replaces the box by the bounds of its eight corners transformed as points by m.
    void transform(const Mat4& m);
};

}  // namespace engine
