#pragma once

#include <string>

#include "particle3d/pu/PUEventHandler.h"

namespace engine {

/// Stops the whole particle system the technique belongs to.
class PUDoStopSystemEventHandler : public PUEventHandler {
public:
    /// A new handler with its defaults, autoreleased; null on failure.
    static PUDoStopSystemEventHandler* create();
    void handle(PUParticleSystem3D* technique, PUParticle3D* particle, float timeElapsed) override;
};

}  // namespace engine
