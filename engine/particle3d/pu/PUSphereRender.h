#pragma once

#include <cstdint>
#include <vector>

#include "particle3d/pu/PUParticle3DEntityRender.h"

namespace engine {

/// Draws a tessellated sphere (16 rings x 16 segments) per live particle, of radius half the
/// particle's width. At most 65,536 / 289 = 226 spheres per draw (16-bit vertex numbers); more
/// are left out with one logged line.
class PUSphereRender : public PUParticle3DEntityRender {
public:
    /// A new renderer drawing with `texFile`, autoreleased; null on failure.
    static PUSphereRender* create(const std::string& texFile = "");
    void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
    PURender* clone() override;

    unsigned verticesPerSphere() const { return (_numberOfRings + 1u) * (_numberOfSegments + 1u); }
    unsigned indicesPerSphere() const { return _numberOfRings * (_numberOfSegments + 1u) * 6u; }

private:
    PUSphereRender() = default;
    void buildBuffers(unsigned count);

    std::uint16_t _numberOfRings = 16;
    std::uint16_t _numberOfSegments = 16;
    std::vector<PUParticle3DVertex> _vertexTemplate;
    bool _overflowLogged = false;
};

}  // namespace engine
