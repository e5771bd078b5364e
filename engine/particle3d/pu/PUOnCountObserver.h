#pragma once

#include <cstdint>

#include "particle3d/pu/PUObserver.h"

namespace engine {

/// Counts emitted particles and fires by comparing the count with a threshold.
class PUOnCountObserver : public PUObserver {
public:
    /// A new observer with its defaults, autoreleased; null on failure.
    static PUOnCountObserver* create();
    void notifyStart() override;
    bool observe(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUObserver* target) override;
    void setThreshold(std::uint32_t threshold) { _countThreshold = threshold; }
    std::uint32_t getThreshold() const { return _countThreshold; }
    void setCompare(PUComparisonOperator compare) { _compare = compare; }
    PUComparisonOperator getCompare() const { return _compare; }

private:
    std::uint32_t _count = 1;
    std::uint32_t _countThreshold = 0;
    PUComparisonOperator _compare = PUComparisonOperator::LessThan;
};

}  // namespace engine
