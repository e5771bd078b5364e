#pragma once

#include <string>

#include "particle3d/pu/PUEventHandler.h"

namespace engine {

/// Runs a named affector on the particle (optionally with its pre- and post-frame steps).
class PUDoAffectorEventHandler : public PUEventHandler {
public:
    /// A new handler with its defaults, autoreleased; null on failure.
    static PUDoAffectorEventHandler* create();
    void handle(PUParticleSystem3D* technique, PUParticle3D* particle, float timeElapsed) override;
    void copyAttributesTo(PUEventHandler* other) override;
    void setAffectorName(const std::string& name) { _affectorName = name; }
    const std::string& getAffectorName() const { return _affectorName; }
    void setPrePost(bool prePost) { _prePost = prePost; }

private:
    std::string _affectorName;
    bool _prePost = false;
};

}  // namespace engine
