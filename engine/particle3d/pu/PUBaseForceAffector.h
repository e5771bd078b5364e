#pragma once

#include "particle3d/pu/PUAffector.h"

namespace engine {

/// The base of the constant and sine force affectors: a force vector, the force prepared for
/// the current frame, and how it is applied (averaged with or added to the velocity).
class PUBaseForceAffector : public PUAffector {
public:
    enum class ForceApplication { Average = 0, Add = 1 };

    void copyAttributesTo(PUAffector* affector) override;
    void setForceVector(const Vec3& force) { _forceVector = force; }
    const Vec3& getForceVector() const { return _forceVector; }
    void setForceApplication(ForceApplication application) { _forceApplication = application; }
    ForceApplication getForceApplication() const { return _forceApplication; }

protected:
    PUBaseForceAffector() = default;

    Vec3 _forceVector;
    Vec3 _scaledVector;
    ForceApplication _forceApplication = ForceApplication::Add;
};

}  // namespace engine
