#pragma once

#include "particle3d/pu/PUAffector.h"
#include "particle3d/pu/PUParticle3D.h"

namespace engine::test {

/// Runs one frame of an affector on one particle the way a technique does.
inline void runAffectorFrame(PUAffector* affector, PUParticle3D& particle, float dt) {
    affector->preUpdateAffector(dt);
    affector->process(&particle, dt, true);
    affector->postUpdateAffector(dt);
}

}  // namespace engine::test
