#pragma once

#include <cstdint>

#include "particle3d/pu/PUObserver.h"

namespace engine {

/// Fires for particles emitted this frame.
class PUOnEmissionObserver : public PUObserver {
public:
    /// A new observer with its defaults, autoreleased; null on failure.
    static PUOnEmissionObserver* create();
    bool observe(PUParticle3D* particle, float deltaTime) override;
};

}  // namespace engine
