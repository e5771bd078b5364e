#pragma once

#include <string>

#include "particle3d/pu/PUEventHandler.h"

namespace engine {

/// Ends the particle's life at the next particle update.
class PUDoExpireEventHandler : public PUEventHandler {
public:
    /// A new handler with its defaults, autoreleased; null on failure.
    static PUDoExpireEventHandler* create();
    void handle(PUParticleSystem3D* technique, PUParticle3D* particle, float timeElapsed) override;
};

}  // namespace engine
