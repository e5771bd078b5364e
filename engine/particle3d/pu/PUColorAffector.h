#pragma once

#include <map>

#include "math/Vec4.h"
#include "particle3d/pu/PUAffector.h"

namespace engine {

class PUDynamicAttribute;

/// Colours particles over their life from a colour map keyed by time fraction, setting or multiplying.
class PUColorAffector : public PUAffector {
public:
    /// A new affector with its defaults, autoreleased; null on failure.
    static PUColorAffector* create();
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;
    enum class ColorOperation { Multiply = 0, Set = 1 };
    /// Stores a colour key (replacing one at exactly that time).
    void addColor(float timeFraction, const Vec4& colour) { _colorMap[timeFraction] = colour; }
    void setColorOperation(ColorOperation operation) { _colorOperation = operation; }

private:
    std::map<float, Vec4> _colorMap;
    ColorOperation _colorOperation = ColorOperation::Set;
};

}  // namespace engine
