#pragma once

#include "particle3d/pu/PUBehaviour.h"

namespace engine {

/// Keeps a particle glued to its master particle (position and direction) until the master
/// expires.
class PUSlaveBehaviour : public PUBehaviour {
public:
    /// A new slave behaviour, autoreleased.
    static PUSlaveBehaviour* create();
    void updateBehaviour(PUParticle3D* particle, float deltaTime) override;
    PUBehaviour* clone() override;

    void setMasterParticle(PUParticle3D* master) { _masterParticle = master; }
    PUParticle3D* getMasterParticle() const { return _masterParticle; }

private:
    PUParticle3D* _masterParticle = nullptr;
};

}  // namespace engine
