#pragma once

#include <cstdint>

#include "particle3d/pu/PUObserver.h"

namespace engine {

/// Fires once, with no particle, in the frame a technique that had particles becomes empty.
class PUOnClearObserver : public PUObserver {
public:
    /// A new observer with its defaults, autoreleased; null on failure.
    static PUOnClearObserver* create();
    void notifyStart() override;
    void updateObserver(PUParticle3D* particle, float deltaTime, bool firstParticle) override;
    void postUpdateObserver(float deltaTime) override;
    bool observe(PUParticle3D* particle, float deltaTime) override;

private:
    bool _sawParticles = false;
};

}  // namespace engine
