/*
 * Samples a triangle list in two steps: randomTriangleIndex() draws an index, and
 * randomPositionAndNormal() turns it into a point with its matching normal. The distribution
 * steers both steps, and both accept an empty list.
 */
#include "particle3d/pu/PUMeshInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace {
namespace pu_mesh_info {

// With a RAND_MAX of 2147483647 the largest values round up to 2^31 as floats, so the result can
// be exactly 1.
float unit() { return static_cast<float>(std::rand()) * (1.0f / 2147483648.0f); }

}  // namespace pu_mesh_info
}  // namespace

std::size_t PUMeshInfo::randomTriangleIndex() const {
    using pu_mesh_info::unit;
    const std::size_t n = triangles.size();
    // Without this return, n - 1 would wrap round to a huge unsigned value.
    if (n == 0) {
        return 0;
    }
    if (distribution == PUMeshSurfaceDistribution::Homogeneous || distribution == PUMeshSurfaceDistribution::Heterogeneous1) {
        float x1 = 0.0f;
        float w = 0.0f;
        do {
            x1 = unit();
            const float x2 = unit();
            w = x1 * x1 + x2 * x2;
        } while (w >= 1.0f || w == 0.0f);  // w = 0 would take the logarithm of zero
        // Polar method for a normal deviate, folded to be non-negative and capped at 4. With 101
        // triangles, y = 1 gives index 25 and y = 4 gives index 100.
        const double y = std::min(std::fabs(x1 * std::sqrt(-2.0 * std::log(static_cast<double>(w)) / w)), 4.0);
        return std::min(static_cast<std::size_t>(static_cast<double>(n - 1) * 0.25 * y), n - 1);
    }
    return std::min(static_cast<std::size_t>(unit() * static_cast<float>(n - 1)), n - 1);
}

std::pair<Vec3, Vec3> PUMeshInfo::randomPositionAndNormal(std::size_t index) const {
    using pu_mesh_info::unit;
    if (index >= triangles.size()) {
        return {Vec3(), Vec3()};
    }
    const PUMeshTriangle t = triangles[index];
    switch (distribution) {
    case PUMeshSurfaceDistribution::Edge: {
        const float s = unit();
        const float r = unit() * 3.0f;
        if (r < 1.0f) return {t.vertex2 + (t.vertex1 - t.vertex2) * s, t.edgeNormal1};
        if (r < 2.0f) return {t.vertex3 + (t.vertex2 - t.vertex3) * s, t.edgeNormal2};
        return {t.vertex1 + (t.vertex3 - t.vertex1) * s, t.edgeNormal3};
    }
    case PUMeshSurfaceDistribution::Vertex: {
        const float r = unit() * 3.0f;
        if (r < 1.0f) return {t.vertex1, t.vertexNormal1};
        if (r < 2.0f) return {t.vertex2, t.vertexNormal2};
        return {t.vertex3, t.vertexNormal3};
    }
    case PUMeshSurfaceDistribution::Homogeneous:
    case PUMeshSurfaceDistribution::Heterogeneous1:
    case PUMeshSurfaceDistribution::Heterogeneous2: {
        float a = unit();
        float b = unit();
        // Folding keeps all three corner weights non-negative, so the point stays inside the
        // triangle: 0.8 and 0.7 become 0.2 and 0.3, leaving 0.5 for the third corner.
        if (a + b > 1.0f) {
            a = 1.0f - a;
            b = 1.0f - b;
        }
        return {t.vertex1 * a + t.vertex2 * b + t.vertex3 * (1.0f - a - b), t.faceNormal};
    }
    }
    return {Vec3(), Vec3()};
}

}  // namespace engine
