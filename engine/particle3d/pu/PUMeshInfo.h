#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "math/Vec3.h"

namespace engine {

enum class PUMeshSurfaceDistribution { Homogeneous = 0, Heterogeneous1 = 1, Heterogeneous2 = 2, Vertex = 3, Edge = 4 };

/// One triangle of a sampled surface with its face, corner and edge normals.
struct PUMeshTriangle {
    float area = 0.0f;
    Vec3 faceNormal;
    Vec3 vertex1, vertex2, vertex3;
    Vec3 vertexNormal1, vertexNormal2, vertexNormal3;
    Vec3 edgeNormal1, edgeNormal2, edgeNormal3;
};

/// The surface a mesh-surface emitter samples: its triangles and how they are chosen.
class PUMeshInfo {
public:
    explicit PUMeshInfo(PUMeshSurfaceDistribution distribution) : distribution(distribution) {}

    /// A random triangle index (0 for an empty list): low indices favoured for the homogeneous
    /// and first heterogeneous distributions, uniform below the last index otherwise.
    std::size_t randomTriangleIndex() const;
    /// A random point of triangle `index` (on its surface, an edge or a corner by the
    /// distribution) and the normal there; zeros for an index past the list.
    std::pair<Vec3, Vec3> randomPositionAndNormal(std::size_t index) const;

    std::vector<PUMeshTriangle> triangles;
    PUMeshSurfaceDistribution distribution;
};

}  // namespace engine
