#pragma once

#include <memory>
#include <string>
#include <vector>

#include "math/Vec4.h"
#include "particle3d/pu/PUListener.h"
#include "particle3d/pu/PURender.h"

namespace engine {

class Node;
class PURibbonTrail;
class PURibbonTrailVisualData;

/// Gives every particle of a technique its own ribbon trail: one proxy node and one chain per
/// particle of the quota; each frame the proxy nodes move to their particles and the trails
/// follow them. The trails are updated once per frame (not once per particle), so the cost
/// grows linearly with the particle count.
class PURibbonTrailRender : public PURender, public PUListener {
public:
    /// A new renderer drawing with `texFile`, autoreleased; null on failure.
    static PURibbonTrailRender* create(const std::string& texFile = "");
    ~PURibbonTrailRender() override;

    void prepare() override;
    void unPrepare() override;
    void updateRender(PUParticle3D* particle, float deltaTime, bool firstParticle) override;
    void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
    void notifyRescaled(const Vec3& scale) override;
    PURender* clone() override;
    void particleEmitted(PUParticleSystem3D* system, PUParticle3D* particle) override;
    void particleExpired(PUParticleSystem3D* system, PUParticle3D* particle) override;

    void setUseVertexColours(bool use) { _useVertexColours = use; }
    void setMaxChainElements(std::size_t count) { _maxChainElements = count; }
    void setTrailLength(float length);
    void setTrailWidth(float width);
    void setRandomInitialColour(bool random) { _randomInitialColour = random; }
    void setInitialColour(const Vec4& colour) { _initialColour = colour; }
    void setColourChange(const Vec4& change) { _colourChange = change; }
    PURibbonTrail* getTrail() const { return _trail.get(); }

private:
    explicit PURibbonTrailRender(const std::string& texFile);
    void attach(PUParticle3D* particle);

    std::vector<PURibbonTrailVisualData*> _allVisualData;
    std::vector<PURibbonTrailVisualData*> _freeVisualData;
    std::size_t _quota = 0;
    std::unique_ptr<PURibbonTrail> _trail;
    std::string _ribbonTrailName;
    bool _useVertexColours = true;
    std::size_t _maxChainElements = 10;
    float _trailLength = 400.0f;
    float _trailWidth = 5.0f;
    bool _randomInitialColour = true;
    bool _setLength = false;
    bool _setWidth = false;
    Vec4 _initialColour{1.0f, 1.0f, 1.0f, 1.0f};
    Vec4 _colourChange{0.5f, 0.5f, 0.5f, 0.5f};
    Node* _childNode = nullptr;
    std::string _texFile;
    /// The system prepare() registered with (the listener is removed from it).
    PUParticleSystem3D* _listenedSystem = nullptr;
};

}  // namespace engine
