#pragma once

#include <cstdint>

#include "particle3d/pu/PUObserver.h"

namespace engine {

/// Fires, in the frame after it happened, for every particle while the pools are full.
class PUOnQuotaObserver : public PUObserver {
public:
    /// A new observer with its defaults, autoreleased; null on failure.
    static PUOnQuotaObserver* create();
    void postUpdateObserver(float deltaTime) override;
    bool observe(PUParticle3D* particle, float deltaTime) override;

private:
    bool _quotaReached = false;
};

}  // namespace engine
