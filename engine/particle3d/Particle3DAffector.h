#pragma once

#include "base/Ref.h"

namespace engine {

class Particle3D;
class ParticleSystem3D;

/// The base of the components that change live particles of a 3D particle system.
class Particle3DAffector : public Ref {
public:
    ~Particle3DAffector() override = default;

    /// Per-particle work each frame; nothing in the base.
    virtual void updateAffector(Particle3D* particle, float deltaTime);

    ParticleSystem3D* getParticleSystem() const { return _particleSystem; }
    /// Sets the owning system (not retained).
    void setParticleSystem(ParticleSystem3D* system) { _particleSystem = system; }
    bool isEnabled() const { return _isEnabled; }
    void setEnabled(bool enabled) { _isEnabled = enabled; }

protected:
    ParticleSystem3D* _particleSystem = nullptr;
    bool _isEnabled = true;
};

}  // namespace engine
