#pragma once

#include <memory>
#include <string>

#include "math/Quaternion.h"
#include "particle3d/pu/PUEmitter.h"
#include "particle3d/pu/PUMeshInfo.h"

namespace engine {

/// Emits particles from the surface of a mesh (a random point of a random triangle, an edge or
/// a corner), leaving along the surface normal with automatic direction. Nothing in the system
/// reads the named mesh, so the surface starts with no triangles: an emitter with a mesh name
/// emits particles whose position it does not set, one without emits nothing.
class PUMeshSurfaceEmitter : public PUEmitter {
public:
    /// A new emitter, autoreleased; null on failure.
    static PUMeshSurfaceEmitter* create();
    void prepare() override;
    void unPrepare() override;
    std::uint16_t calculateRequestedParticles(float deltaTime) override;
    PUEmitter* clone() override;
    void copyAttributesTo(PUEmitter* emitter) override;
    void initParticlePosition(PUParticle3D* particle) override;
    void initParticleDirection(PUParticle3D* particle) override;

    /// Stores the mesh name and, when `build` is true, rebuilds the surface.
    void setMeshName(const std::string& name, bool build = true);
    void setDistribution(PUMeshSurfaceDistribution distribution) { _distribution = distribution; }
    void setMeshScale(const Vec3& scale) { _meshScale = scale; }
    /// Replaces the surface by an empty one with the current distribution.
    void build();
    PUMeshInfo* getMeshInfo() const { return _meshInfo.get(); }

private:
    std::string _meshName;
    Quaternion _meshOrientation;
    Vec3 _meshScale{1.0f, 1.0f, 1.0f};
    PUMeshSurfaceDistribution _distribution = PUMeshSurfaceDistribution::Homogeneous;
    std::unique_ptr<PUMeshInfo> _meshInfo;
    std::size_t _triangleIndex = 0;
    bool _directionSet = false;
};

}  // namespace engine
