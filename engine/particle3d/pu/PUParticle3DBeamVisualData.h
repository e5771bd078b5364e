#pragma once

#include <array>
#include <cstddef>

#include "base/Ref.h"
#include "math/Vec3.h"

namespace engine {

class PUBillboardChain;

/// One particle's beam: the chain it draws on and its intermediate points with their targets.
class PUParticle3DBeamVisualData : public Ref {
public:
    static constexpr std::size_t kMaxSegments = 100;

    PUParticle3DBeamVisualData(std::size_t chainIndex, PUBillboardChain* chain) : chainIndex(chainIndex), billboardChain(chain) {}
    /// Gives every element of the beam `width` when visible, 0 when hidden.
    void setVisible(bool visible, float width);

    std::size_t chainIndex = 0;
    std::array<Vec3, kMaxSegments> half{};
    std::array<Vec3, kMaxSegments> destinationHalf{};
    float timeSinceLastUpdate = 0.0f;
    PUBillboardChain* billboardChain = nullptr;
};

}  // namespace engine
