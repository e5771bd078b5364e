#pragma once

#include "particle3d/pu/PUEmitter.h"

namespace engine {

/// Emits particles along the segment from the emitter to an end point: spread at random, or
/// walking towards the end in random increments (one walk per run), optionally deviating
/// sideways.
class PULineEmitter : public PUEmitter {
public:
    /// A new line emitter, autoreleased; null on failure.
    static PULineEmitter* create();
    void notifyStart() override;
    void notifyRescaled(const Vec3& scale) override;
    std::uint16_t calculateRequestedParticles(float deltaTime) override;
    PUEmitter* clone() override;
    void copyAttributesTo(PUEmitter* emitter) override;
    void initParticlePosition(PUParticle3D* particle) override;
    void initParticleDirection(PUParticle3D* particle) override;

    void setEnd(const Vec3& end);
    void setMinIncrement(float increment);
    void setMaxIncrement(float increment);
    void setMaxDeviation(float deviation);

private:
    void rescale();

    Vec3 _end;
    Vec3 _perpendicular;
    float _maxDeviation = 0.0f;
    float _minIncrement = 0.0f;
    float _maxIncrement = 0.0f;
    float _increment = 0.0f;
    float _length = 0.0f;
    bool _incrementsLeft = true;
    bool _first = true;
    Vec3 _scaledEnd;
    float _scaledMaxDeviation = 0.0f;
    float _scaledMinIncrement = 0.0f;
    float _scaledIncrementSpan = 0.0f;
    float _scaledLength = 0.0f;
};

}  // namespace engine
