#pragma once

#include "particle3d/pu/PUForceFieldCalculationFactory.h"

namespace engine {

/// Computes the force at each position on demand from the noise's central differences.
class PURealTimeForceFieldCalculationFactory : public PUForceFieldCalculationFactory {
public:
    void generate(std::uint32_t forceFieldSize, std::uint16_t octaves, double frequency, double amplitude,
                  double persistence, const Vec3& worldSize) override;
    void determineForce(const Vec3& position, Vec3& force, float delta) override;
};

}  // namespace engine
