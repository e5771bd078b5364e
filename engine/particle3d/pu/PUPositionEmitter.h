#pragma once

#include <vector>

#include "particle3d/pu/PUEmitter.h"

namespace engine {

/// Emits particles at listed points relative to the emitter: at random, or each point once per
/// run in list order.
class PUPositionEmitter : public PUEmitter {
public:
    /// A new position emitter with no points, autoreleased; null on failure.
    static PUPositionEmitter* create();
    void notifyStart() override;
    std::uint16_t calculateRequestedParticles(float deltaTime) override;
    PUEmitter* clone() override;
    void copyAttributesTo(PUEmitter* emitter) override;
    void initParticlePosition(PUParticle3D* particle) override;
    void addPosition(const Vec3& position) { _positions.push_back(position); }
    void setRandomized(bool randomized) { _randomized = randomized; }

private:
    std::vector<Vec3> _positions;
    bool _randomized = true;
    std::size_t _index = 0;
};

}  // namespace engine
