#pragma once

#include <cstdint>

#include "particle3d/pu/PUObserver.h"

namespace engine {

/// Fires for particles whose time ran out this frame.
class PUOnExpireObserver : public PUObserver {
public:
    /// A new observer with its defaults, autoreleased; null on failure.
    static PUOnExpireObserver* create();
    bool observe(PUParticle3D* particle, float deltaTime) override;
};

}  // namespace engine
