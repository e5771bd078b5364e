#include "math/Frustum.h"

#include "math/AABB.h"
#include "math/Mat4.h"

namespace engine {

namespace {
namespace frustum {

// Row k of a column-major matrix: its first three entries as a normal and its fourth as a distance.
struct MatrixRow {
    Vec3 normal;
    float dist;
};

MatrixRow frustumRow(const Mat4& m, int k) {
    return MatrixRow{Vec3(m.m[k], m.m[4 + k], m.m[8 + k]), m.m[12 + k]};
}

// The plane of row 3 plus (sign +1) or minus (sign -1) another row, its normal turned outwards.
Plane frustumPlane(const MatrixRow& w, const MatrixRow& row, float sign) {
    const Vec3 normal = w.normal + row.normal * sign;
    const float dist = w.dist + row.dist * sign;
    return Plane(-normal, dist);
}

}  // namespace frustum
}  // namespace

bool Frustum::initFrustum(const Mat4& viewProjection) {
    _initialized = true;
    const frustum::MatrixRow x = frustum::frustumRow(viewProjection, 0);
    const frustum::MatrixRow y = frustum::frustumRow(viewProjection, 1);
    const frustum::MatrixRow z = frustum::frustumRow(viewProjection, 2);
    const frustum::MatrixRow w = frustum::frustumRow(viewProjection, 3);
    _planes[LEFT] = frustum::frustumPlane(w, x, 1.0f);
    _planes[RIGHT] = frustum::frustumPlane(w, x, -1.0f);
    _planes[BOTTOM] = frustum::frustumPlane(w, y, 1.0f);
    _planes[TOP] = frustum::frustumPlane(w, y, -1.0f);
    _planes[NEAR_PLANE] = frustum::frustumPlane(w, z, 1.0f);
    _planes[FAR_PLANE] = frustum::frustumPlane(w, z, -1.0f);
    return true;
}

bool Frustum::isOutOfFrustum(const AABB& box) const {
    if (!_initialized) return false;
    const int planeCount = _clipZ ? PLANE_COUNT : NEAR_PLANE;
    for (int i = 0; i < planeCount; ++i) {
        const Vec3& normal = _planes[i].getNormal();
        const Vec3 nearest(normal.x < 0.0f ? box.max.x : box.min.x,
                           normal.y < 0.0f ? box.max.y : box.min.y,
                           normal.z < 0.0f ? box.max.z : box.min.z);
        if (_planes[i].getSide(nearest) == PlaneSide::FRONT_PLANE) return true;
    }
    return false;
}

}  // namespace engine
