/*
 * Evaluates a smooth curve through stored points. interpolate() turns a position on the whole
 * curve into a segment and a local t, and interpolateSegment() blends the two end points with
 * their tangents. Those tangents are as fresh as the last computeTangents() call, which addPoint()
 * makes itself unless automatic tangents are off.
 */
#include "particle3d/pu/PUSpline.h"

namespace engine {

void PUSpline::addPoint(const Vec3& point) {
    _points.push_back(point);
    if (_autoTangents) {
        computeTangents();
    }
}

void PUSpline::clear() {
    _points.clear();
    _tangents.clear();
}

void PUSpline::computeTangents() {
    const std::size_t n = _points.size();
    if (n < 2) {
        return;
    }
    // In a closed spline the last point repeats the first, so with five points the neighbours of
    // point 0 are points 1 and 3. The last tangent copies the first, which the loop has already
    // set, so the curve passes the join without a kink.
    const bool closed = _points.front() == _points.back();
    _tangents.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (i == 0) {
            _tangents[i] = closed ? (_points[1] - _points[n - 2]) * 0.5f : (_points[1] - _points[0]) * 0.5f;
        } else if (i == n - 1) {
            _tangents[i] = closed ? _tangents[0] : (_points[i] - _points[i - 1]) * 0.5f;
        } else {
            _tangents[i] = (_points[i + 1] - _points[i - 1]) * 0.5f;
        }
    }
}

Vec3 PUSpline::interpolate(float t) const {
    if (_points.empty()) {
        return Vec3();
    }
    // With five points t = 0.625 gives s = 2.5: segment 2, local t 0.5. At t = 1 the index is 4
    // and the last point is returned.
    const float s = static_cast<float>(_points.size() - 1) * t;
    const unsigned index = s > 0.0f ? static_cast<unsigned>(s) : 0u;
    return interpolateSegment(index, s - static_cast<float>(index));
}

Vec3 PUSpline::interpolateSegment(unsigned index, float t) const {
    if (_points.empty()) {
        return Vec3();
    }
    if (index >= _points.size()) {
        return _points.back();
    }
    if (index + 1 == _points.size() || t == 0.0f) {
        return _points[index];
    }
    if (t == 1.0f) {
        return _points[index + 1];
    }
    // A single point, or tangents not computed yet: straight line between the two points.
    const Vec3 zero;
    const Vec3& t0 = index < _tangents.size() ? _tangents[index] : zero;
    const Vec3& t1 = index + 1 < _tangents.size() ? _tangents[index + 1] : zero;
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h01 = -2.0f * t3 + 3.0f * t2;
    const float h10 = t3 - 2.0f * t2 + t;
    const float h11 = t3 - t2;
    return _points[index] * h00 + _points[index + 1] * h01 + t0 * h10 + t1 * h11;
}

}  // namespace engine
