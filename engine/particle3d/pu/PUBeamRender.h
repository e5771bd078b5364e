#pragma once

#include <memory>
#include <string>
#include <vector>

#include "particle3d/pu/PUBillboardChain.h"
#include "particle3d/pu/PUListener.h"
#include "particle3d/pu/PURender.h"

namespace engine {

class PUParticle3DBeamVisualData;

/// Draws, for every live visual particle, a jittering beam from the technique's origin to the
/// particle along a spline through a few displaced intermediate points (at most 100).
class PUBeamRender : public PURender, public PUListener {
public:
    /// A new renderer drawing with `texFile`, autoreleased; null on failure.
    static PUBeamRender* create(const std::string& texFile = "");
    ~PUBeamRender() override;

    void prepare() override;
    void unPrepare() override;
    void updateRender(PUParticle3D* particle, float deltaTime, bool firstParticle) override;
    void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
    PURender* clone() override;
    void particleEmitted(PUParticleSystem3D* system, PUParticle3D* particle) override;
    void particleExpired(PUParticleSystem3D* system, PUParticle3D* particle) override;

    void setUseVertexColours(bool use);
    void setMaxChainElements(std::size_t count) { _maxChainElements = count; }
    void setUpdateInterval(float seconds) { _updateInterval = seconds; }
    void setDeviation(float deviation) { _deviation = deviation; }
    /// Intermediate points of each beam; more than 100 are cut to 100.
    void setNumberOfSegments(std::size_t count);
    void setJump(bool jump) { _jump = jump; }
    void setTexCoordDirection(PUBillboardChain::TexCoordDirection direction) { _texCoordDirection = direction; }
    PUBillboardChain* getBillboardChain() const { return _billboardChain.get(); }

private:
    explicit PUBeamRender(const std::string& texFile);

    std::string _texFile;
    std::string _beamName;
    std::unique_ptr<PUBillboardChain> _billboardChain;
    std::vector<PUParticle3DBeamVisualData*> _allVisualData;
    std::vector<PUParticle3DBeamVisualData*> _freeVisualData;
    std::size_t _quota = 0;
    bool _useVertexColours = false;
    std::size_t _maxChainElements = 10;
    float _updateInterval = 0.1f;
    float _deviation = 300.0f;
    std::size_t _numberOfSegments = 2;
    bool _jump = false;
    PUBillboardChain::TexCoordDirection _texCoordDirection = PUBillboardChain::TexCoordDirection::V;
    PUParticleSystem3D* _listenedSystem = nullptr;
};

}  // namespace engine
