#pragma once

#include <string>
#include <vector>

#include "math/Vec3.h"
#include "particle3d/Particle3DAffector.h"

namespace engine {

class PUParticle3D;
class PUParticleSystem3D;

/// How an affector weights its effect by a particle's age.
enum class PUAffectSpecialisation : std::uint32_t { Default = 0, TtlIncrease = 1, TtlDecrease = 2 };

/// The base of the affectors of the script-driven system: a position relative to the
/// technique, the technique's scale, a name and type name, an age weighting, emitters whose
/// particles are left alone, a mass, and the hooks the technique calls at fixed points of its
/// frame.
class PUAffector : public Particle3DAffector {
public:
    ~PUAffector() override = default;

    virtual void notifyStart();
    virtual void notifyStop();
    virtual void notifyPause();
    virtual void notifyResume();
    /// Stores the technique's scale.
    virtual void notifyRescaled(const Vec3& scale);
    virtual void prepare();
    virtual void unPrepare();
    virtual void preUpdateAffector(float deltaTime);
    /// The affector's work on one particle.
    virtual void updatePUAffector(PUParticle3D* particle, float deltaTime);
    virtual void postUpdateAffector(float deltaTime);
    /// Called with the first particle of each frame.
    virtual void firstParticleUpdate(PUParticle3D* particle, float deltaTime);
    /// Called for each newly emitted particle.
    virtual void initParticleForEmission(PUParticle3D* particle);
    /// Copies the shared settings (not the mass) into `affector`.
    virtual void copyAttributesTo(PUAffector* affector);

    /// The first-particle hook when `firstParticle`, then the affector's work unless the
    /// particle's emitter is excluded.
    void process(PUParticle3D* particle, float deltaTime, bool firstParticle);
    /// The world position: the technique's derived position plus this position, scaled and
    /// turned by the technique; the own position without a technique.
    const Vec3& getDerivedPosition();
    /// The particle's time fraction, its complement, or 1, by the specialisation.
    float calculateAffectSpecialisationFactor(const PUParticle3D* particle) const;
    /// Leaves particles of that emitter alone (no duplicates).
    void addEmitterToExclude(const std::string& emitterName);
    const std::vector<std::string>& getExcludedEmitters() const { return _excludedEmitters; }

    PUParticleSystem3D* getTechnique() const;
    const Vec3& getLocalPosition() const { return _position; }
    void setLocalPosition(const Vec3& position) { _position = position; }
    const Vec3& getAffectorScale() const { return _affectorScale; }
    PUAffectSpecialisation getAffectSpecialisation() const { return _affectSpecialisation; }
    void setAffectSpecialisation(PUAffectSpecialisation value) { _affectSpecialisation = value; }
    const std::string& getAffectorType() const { return _affectorType; }
    void setAffectorType(const std::string& type) { _affectorType = type; }
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    float getMass() const { return _mass; }
    void setMass(float mass) { _mass = mass; }

protected:
    PUAffector() = default;

    Vec3 _position;
    Vec3 _affectorScale{1.0f, 1.0f, 1.0f};
    Vec3 _derivedPosition;
    PUAffectSpecialisation _affectSpecialisation = PUAffectSpecialisation::Default;
    std::string _affectorType;
    std::vector<std::string> _excludedEmitters;
    std::string _name;
    float _mass = 1.0f;
};

}  // namespace engine
