/*
 * Hides a beam by giving its chain elements zero width; each element is read, changed and written
 * back, so its other values survive for when it is shown again.
 */
#include "particle3d/pu/PUParticle3DBeamVisualData.h"

#include "particle3d/pu/PUBillboardChain.h"

namespace engine {

void PUParticle3DBeamVisualData::setVisible(bool visible, float width) {
    if (!billboardChain) {
        return;
    }
    for (std::size_t i = 0; i < billboardChain->getMaxChainElements(); ++i) {
        PUBillboardChain::Element element = billboardChain->getChainElement(chainIndex, i);
        element.width = visible ? width : 0.0f;
        billboardChain->updateChainElement(chainIndex, i, element);
    }
}

}  // namespace engine
