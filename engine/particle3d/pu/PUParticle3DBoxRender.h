#pragma once

#include "particle3d/pu/PUParticle3DEntityRender.h"

namespace engine {

/// Draws an axis-aligned box per live particle of the technique's own pool (never rotated; its
/// texture turns with the particle's plane rotation). At most 8,192 boxes per draw (16-bit
/// vertex numbers); more are left out with one logged line.
class PUParticle3DBoxRender : public PUParticle3DEntityRender {
public:
    /// A new renderer drawing with `texFile`, autoreleased; null on failure.
    static PUParticle3DBoxRender* create(const std::string& texFile = "");
    void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
    PURender* clone() override;

private:
    PUParticle3DBoxRender() = default;
    void buildIndices(unsigned count);

    bool _overflowLogged = false;
};

}  // namespace engine
