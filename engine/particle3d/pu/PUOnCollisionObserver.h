#pragma once

#include <cstdint>

#include "particle3d/pu/PUObserver.h"

namespace engine {

/// Fires for particles that collided this frame.
class PUOnCollisionObserver : public PUObserver {
public:
    /// A new observer with its defaults, autoreleased; null on failure.
    static PUOnCollisionObserver* create();
    bool observe(PUParticle3D* particle, float deltaTime) override;
};

}  // namespace engine
