/*
 * Adds a particle's proxy node to the ribbon trail or takes it out, acting only on a change, so
 * repeated calls don't add or remove it twice.
 */
#include "particle3d/pu/PURibbonTrailVisualData.h"

#include "particle3d/pu/PURibbonTrail.h"

namespace engine {

void PURibbonTrailVisualData::setVisible(bool visible) {
    if (!_trail) {
        return;
    }
    if (visible && !_addedToTrail) {
        _trail->addNode(_node);
        _addedToTrail = true;
    } else if (!visible && _addedToTrail) {
        _trail->removeNode(_node);
        _addedToTrail = false;
    }
}

}  // namespace engine
