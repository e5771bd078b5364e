#pragma once

#include "base/Ref.h"

namespace engine {

class Particle3D;
class ParticleSystem3D;

/// The base of the components that emit particles into a 3D particle system.
class Particle3DEmitter : public Ref {
public:
    ~Particle3DEmitter() override = default;

    /// Per-particle work of the emitter each frame; nothing in the base.
    virtual void updateEmitter(Particle3D* particle, float deltaTime);
    /// Emits `count` particles; nothing in the base (script-driven systems emit themselves).
    virtual void emit(int count);

    ParticleSystem3D* getParticleSystem() const { return _particleSystem; }
    /// Sets the owning system (not retained).
    void setParticleSystem(ParticleSystem3D* system) { _particleSystem = system; }
    bool isEnabled() const { return _isEnabled; }
    virtual void setEnabled(bool enabled) { _isEnabled = enabled; }

protected:
    ParticleSystem3D* _particleSystem = nullptr;
    bool _isEnabled = true;
};

}  // namespace engine
