#pragma once

#include <string>

#include "particle3d/pu/PUEventHandler.h"

namespace engine {

/// Freezes the particle where it is.
class PUDoFreezeEventHandler : public PUEventHandler {
public:
    /// A new handler with its defaults, autoreleased; null on failure.
    static PUDoFreezeEventHandler* create();
    void handle(PUParticleSystem3D* technique, PUParticle3D* particle, float timeElapsed) override;
};

}  // namespace engine
