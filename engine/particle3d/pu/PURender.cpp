/*
 * Supplies empty hooks, so a renderer overrides only those it needs, and a settings copy that
 * ignores a null target.
 */
#include "particle3d/pu/PURender.h"

namespace engine {

void PURender::prepare() {}

void PURender::unPrepare() {}

void PURender::updateRender(PUParticle3D* /*particle*/, float /*deltaTime*/, bool /*firstParticle*/) {}

void PURender::copyAttributesTo(PURender* render) const {
    if (!render) {
        return;
    }
    Particle3DRender::copyAttributesTo(render);
    render->_renderType = _renderType;
}

}  // namespace engine
