/*
 * Copies the configured force and its application mode to another force affector, leaving out the
 * per-frame scaled vector.
 */
#include "particle3d/pu/PUBaseForceAffector.h"

namespace engine {

void PUBaseForceAffector::copyAttributesTo(PUAffector* affector) {
    PUAffector::copyAttributesTo(affector);
    if (auto* force = dynamic_cast<PUBaseForceAffector*>(affector)) {
        force->_forceVector = _forceVector;
        force->_forceApplication = _forceApplication;
    }
}

}  // namespace engine
