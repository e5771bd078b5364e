#pragma once

#include <string>
#include <vector>

#include "math/Vec3.h"
#include "particle3d/pu/PURender.h"

namespace engine {

class Sprite3D;

/// Draws one 3D model per live particle, placed, turned, scaled to the particle's size and
/// tinted by it. The models (one per particle of the quota) are loaded at the first draw; when
/// none loads the renderer hides for good. Particles beyond the models that loaded are not drawn.
class PUParticle3DModelRender : public PURender {
public:
    /// A new renderer for `modelFile` with `texFile`, autoreleased; nothing loads until the
    /// first draw. Null on failure.
    static PUParticle3DModelRender* create(const std::string& modelFile, const std::string& texFile = "");
    ~PUParticle3DModelRender() override;

    void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
    PURender* clone() override;
    std::size_t getModelCount() const { return _sprites.size(); }

private:
    PUParticle3DModelRender(const std::string& modelFile, const std::string& texFile);
    bool loadModels(ParticleSystem3D* system);

    std::vector<Sprite3D*> _sprites;
    std::string _modelFile;
    std::string _texFile;
    Vec3 _spriteSize;
    bool _loaded = false;
};

}  // namespace engine
