#pragma once

#include <string>

#include "particle3d/pu/PUEventHandler.h"

namespace engine {

/// What a scale handler scales.
enum class PUScaleType { TimeToLive = 0, Velocity = 1 };

/// Scales the particle's remaining life or its velocity by a fraction per second.
class PUDoScaleEventHandler : public PUEventHandler {
public:
    /// A new handler with its defaults, autoreleased; null on failure.
    static PUDoScaleEventHandler* create();
    void handle(PUParticleSystem3D* technique, PUParticle3D* particle, float timeElapsed) override;
    void copyAttributesTo(PUEventHandler* other) override;
    void setScaleFraction(float fraction) { _scaleFraction = fraction; }
    void setScaleType(PUScaleType type) { _scaleType = type; }

private:
    float _scaleFraction = 0.2f;
    PUScaleType _scaleType = PUScaleType::TimeToLive;
};

}  // namespace engine
