#pragma once

#include <string>

#include "base/Ref.h"
#include "math/Vec3.h"

namespace engine {

class PUParticle3D;
class PUParticleSystem3D;

/// A per-particle behaviour: a technique holds templates and clones them into every particle
/// it makes; the particle runs its clones every frame, at emission and at expiry.
class PUBehaviour : public Ref {
public:
    /// A new base behaviour, autoreleased.
    static PUBehaviour* create();
    ~PUBehaviour() override = default;

    /// Stores the technique's scale.
    virtual void notifyRescaled(const Vec3& scale);
    /// The technique prepares itself (templates only).
    virtual void prepare();
    /// The technique undoes its preparation (templates only).
    virtual void unPrepare();
    /// Per-frame work on the particle owning this clone.
    virtual void updateBehaviour(PUParticle3D* particle, float deltaTime);
    /// The particle is being emitted (before the emitter initialises it).
    virtual void initParticleForEmission(PUParticle3D* particle);
    /// The particle expired.
    virtual void initParticleForExpiration(PUParticle3D* particle, float deltaTime);
    /// A new behaviour of the same class with the same settings, autoreleased.
    virtual PUBehaviour* clone();
    /// Copies the technique, type name and scale into `behaviour`.
    virtual void copyAttributesTo(PUBehaviour* behaviour);

    PUParticleSystem3D* getParticleSystem() const { return _particleSystem; }
    void setParticleSystem(PUParticleSystem3D* system) { _particleSystem = system; }
    const std::string& getBehaviourType() const { return _behaviourType; }
    void setBehaviourType(const std::string& type) { _behaviourType = type; }
    const Vec3& getBehaviourScale() const { return _behaviourScale; }

protected:
    PUParticleSystem3D* _particleSystem = nullptr;
    std::string _behaviourType;
    Vec3 _behaviourScale{1.0f, 1.0f, 1.0f};
};

}  // namespace engine
