#pragma once

#include <string>

#include "particle3d/Particle3DRender.h"

namespace engine {

class PUParticle3D;

/// The base of the renderers of the script-driven system: hooks for the technique's
/// preparation and per-particle update, and the renderer type name of the script.
class PURender : public Particle3DRender {
public:
    ~PURender() override = default;

    virtual void prepare();
    virtual void unPrepare();
    /// Per-particle work each frame (first is true for the first particle of the frame).
    virtual void updateRender(PUParticle3D* particle, float deltaTime, bool firstParticle);
    /// A new renderer of the same class with the same settings, autoreleased.
    virtual PURender* clone() = 0;
    /// The base copy, then the renderer type name (not the auto-rotate flag).
    void copyAttributesTo(PURender* render) const;

    bool isAutoRotate() const { return _autoRotate; }
    const std::string& getRenderType() const { return _renderType; }
    void setRenderType(const std::string& type) { _renderType = type; }

protected:
    bool _autoRotate = false;
    std::string _renderType;
};

}  // namespace engine
