#pragma once

#include <cstdint>

#include "particle3d/pu/PUObserver.h"

namespace engine {

/// Fires for particles whose event flags share a bit with its mask.
class PUOnEventFlagObserver : public PUObserver {
public:
    /// A new observer with its defaults, autoreleased; null on failure.
    static PUOnEventFlagObserver* create();
    bool observe(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUObserver* target) override;
    void setEventFlag(std::uint32_t mask) { _eventFlag = mask; }
    std::uint32_t getEventFlag() const { return _eventFlag; }

private:
    std::uint32_t _eventFlag = 0;
};

}  // namespace engine
