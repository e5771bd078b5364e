#pragma once

#include "math/Plane.h"

namespace engine {

class AABB;
class Mat4;

/// The six planes of a view volume, with normals pointing out of it, for culling boxes.
class Frustum {
public:
    /// Plane order: left, right, bottom, top, near, far.
    enum PlaneIndex { LEFT = 0, RIGHT, BOTTOM, TOP, NEAR_PLANE, FAR_PLANE, PLANE_COUNT };

    Frustum() = default;

    /// Builds the six planes from a camera's view-projection matrix and marks the frustum
    /// initialised; returns true. A degenerate matrix yields planes with zero normals, which reject
    /// nothing (see Plane::initPlane()).
    bool initFrustum(const Mat4& viewProjection);
    /// True when the box lies entirely outside one of the tested planes (all six when clipZ is
    /// set, else left, right, bottom and top). Always false before initFrustum() has run.
    bool isOutOfFrustum(const AABB& box) const;

    /// Whether the near and far planes take part in isOutOfFrustum().
    void setClipZ(bool clipZ) { _clipZ = clipZ; }
    bool isClipZ() const { return _clipZ; }
    bool isInitialized() const { return _initialized; }
    /// One plane, by PlaneIndex.
    const Plane& getPlane(int index) const { return _planes[index]; }

private:
    Plane _planes[PLANE_COUNT];
    bool _clipZ = true;
    bool _initialized = false;
};

}  // namespace engine
