/*
 * Keeps an axis-aligned box as two corners and grows it by component-wise minimum and maximum.
 * Emptiness is encoded in the bounds themselves: reset inverts them so that the first merge
 * replaces both, and transform relies on this to rebuild the box.
 */
#include "math/AABB.h"

#include <algorithm>

#include "math/Mat4.h"

namespace engine {

namespace {
namespace aabb {
constexpr float kEmptyExtent = 99999.0f;
}  // namespace aabb
}  // namespace

AABB::AABB() { reset(); }

AABB::AABB(const Vec3& minPoint, const Vec3& maxPoint) { set(minPoint, maxPoint); }

// The empty box gives (0, 0, 0), since its bounds cancel out.
Vec3 AABB::getCenter() const { return (min + max) * 0.5f; }

void AABB::getCorners(Vec3* dst) const {
    dst[0].set(min.x, max.y, max.z);
    dst[1].set(min.x, min.y, max.z);
    dst[2].set(max.x, min.y, max.z);
    dst[3].set(max.x, max.y, max.z);
    dst[4].set(max.x, max.y, min.z);
    dst[5].set(max.x, min.y, min.z);
    dst[6].set(min.x, min.y, min.z);
    dst[7].set(min.x, max.y, min.z);
}

bool AABB::intersects(const AABB& other) const {
    const auto overlapsOn = [](float aMin, float aMax, float bMin, float bMax) {
        // Two ranges overlap when either one starts inside the other; for 0..5 and 1..2 only the
        // second test holds.
        return (aMin >= bMin && aMin <= bMax) || (bMin >= aMin && bMin <= aMax);
    };
    return overlapsOn(min.x, max.x, other.min.x, other.max.x) &&
           overlapsOn(min.y, max.y, other.min.y, other.max.y) &&
           overlapsOn(min.z, max.z, other.min.z, other.max.z);
}

bool AABB::containPoint(const Vec3& point) const {
    return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y &&
           point.z >= min.z && point.z <= max.z;
}

void AABB::merge(const AABB& other) {
    min.set(std::min(min.x, other.min.x), std::min(min.y, other.min.y),
            std::min(min.z, other.min.z));
    max.set(std::max(max.x, other.max.x), std::max(max.y, other.max.y),
            std::max(max.z, other.max.z));
}

void AABB::set(const Vec3& minPoint, const Vec3& maxPoint) {
    min = minPoint;
    max = maxPoint;
}

void AABB::reset() {
    min.set(aabb::kEmptyExtent, aabb::kEmptyExtent, aabb::kEmptyExtent);
    max.set(-aabb::kEmptyExtent, -aabb::kEmptyExtent, -aabb::kEmptyExtent);
}

bool AABB::isEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }

void AABB::updateMinMax(const Vec3* points, long count) {
    // Each point is merged as a box of zero size. Earlier bounds still count, so a fresh box needs
    // reset first.
    for (long i = 0; i < count; ++i) merge(AABB(points[i], points[i]));
}

void AABB::transform(const Mat4& m) {
    // The corners must be taken before reset overwrites the bounds. Rotation can enlarge the box:
    // -1..1 in x and y turned 45 degrees about z becomes roughly -1.41..1.41.
    Vec3 corners[8];
    getCorners(corners);
    for (Vec3& corner : corners) m.transformPoint(&corner);
    reset();
    updateMinMax(corners, 8);
}

}  // namespace engine
