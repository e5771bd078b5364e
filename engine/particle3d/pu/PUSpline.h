#pragma once

#include <cstdint>
#include <vector>

#include "math/Vec3.h"

namespace engine {

/// A cubic Hermite spline through points, with tangents computed from the neighbours (a spline
/// whose first and last points are equal is closed). Used by curved dynamic attributes and the
/// beam renderer.
class PUSpline {
public:
    /// Appends a point; with automatic tangents on, recomputes the tangents.
    void addPoint(const Vec3& point);
    /// The stored point at `index` (which must be below getPointCount()).
    const Vec3& getPoint(unsigned index) const { return _points[index]; }
    std::uint16_t getPointCount() const { return static_cast<std::uint16_t>(_points.size()); }
    /// Empties points and tangents.
    void clear();
    /// Recomputes one tangent per point; nothing with fewer than two points.
    void computeTangents();
    /// The point at `t` in [0, 1] along the whole spline; a spline without points gives zero.
    Vec3 interpolate(float t) const;
    /// The point at `t` in [0, 1] along segment `index`; the last point for the last index.
    Vec3 interpolateSegment(unsigned index, float t) const;

    void setAutoCalculateTangents(bool enabled) { _autoTangents = enabled; }
    bool isAutoCalculateTangents() const { return _autoTangents; }
    const std::vector<Vec3>& getTangents() const { return _tangents; }

private:
    std::vector<Vec3> _points;
    std::vector<Vec3> _tangents;
    bool _autoTangents = true;
};

}  // namespace engine
