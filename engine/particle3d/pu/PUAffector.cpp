/*
 * Gives affectors their default hooks, most of them empty, and the shared steps around them.
 * process() is the way in for one particle: it runs the first-particle hook, filters by the name
 * of the source emitter and then calls updatePUAffector(). Derived classes can draw on the world
 * position and the age weighting computed here.
 */
#include "particle3d/pu/PUAffector.h"

#include <algorithm>

#include "particle3d/pu/PUEmitter.h"
#include "particle3d/pu/PUParticle3D.h"
#include "particle3d/pu/PUParticleSystem3D.h"
#include "particle3d/pu/PUVectorHelper.h"

namespace engine {

void PUAffector::notifyStart() {}
void PUAffector::notifyStop() {}
void PUAffector::notifyPause() {}
void PUAffector::notifyResume() {}
void PUAffector::notifyRescaled(const Vec3& scale) { _affectorScale = scale; }
void PUAffector::prepare() {}
void PUAffector::unPrepare() {}
void PUAffector::preUpdateAffector(float /*deltaTime*/) {}
void PUAffector::updatePUAffector(PUParticle3D* /*particle*/, float /*deltaTime*/) {}
void PUAffector::postUpdateAffector(float /*deltaTime*/) {}
void PUAffector::firstParticleUpdate(PUParticle3D* /*particle*/, float /*deltaTime*/) {}
void PUAffector::initParticleForEmission(PUParticle3D* /*particle*/) {}

// The cast is unchecked, so the owning system must be a PUParticleSystem3D; null stays null.
PUParticleSystem3D* PUAffector::getTechnique() const { return static_cast<PUParticleSystem3D*>(_particleSystem); }

// The target also takes over the system pointer, unretained. The cached derived position is left
// out, since getDerivedPosition() recomputes it on each call.
void PUAffector::copyAttributesTo(PUAffector* affector) {
    if (!affector) {
        return;
    }
    affector->_affectorType = _affectorType;
    affector->_name = _name;
    affector->_position = _position;
    affector->_isEnabled = _isEnabled;
    affector->_particleSystem = _particleSystem;
    affector->_affectorScale = _affectorScale;
    affector->_affectSpecialisation = _affectSpecialisation;
    affector->_excludedEmitters = _excludedEmitters;
}

void PUAffector::process(PUParticle3D* particle, float deltaTime, bool firstParticle) {
    // Comes before the exclusion test, so the hook runs even when the first particle belongs to an
    // excluded emitter.
    if (firstParticle) {
        firstParticleUpdate(particle, deltaTime);
    }
    // A particle without a source emitter is never excluded.
    if (!_excludedEmitters.empty() && particle->sourceEmitter) {
        const std::string& emitterName = particle->sourceEmitter->getName();
        if (std::find(_excludedEmitters.begin(), _excludedEmitters.end(), emitterName) != _excludedEmitters.end()) {
            return;
        }
    }
    updatePUAffector(particle, deltaTime);
}

// Returns a reference to a member that the next call overwrites.
const Vec3& PUAffector::getDerivedPosition() {
    PUParticleSystem3D* technique = getTechnique();
    if (!technique) {
        _derivedPosition = _position;
        return _derivedPosition;
    }
    // Scales before turning, so the factors apply along the affector's own axes: position (1, 2,
    // 0) with scale (2, 1, 1) gives the offset (2, 2, 0), which is then rotated and added.
    const Vec3 scaled(_position.x * _affectorScale.x, _position.y * _affectorScale.y, _position.z * _affectorScale.z);
    _derivedPosition = technique->getDerivedPosition() +
                       PUVectorHelper::rotate(technique->getDerivedOrientation(), scaled);
    return _derivedPosition;
}

float PUAffector::calculateAffectSpecialisationFactor(const PUParticle3D* particle) const {
    if (!particle) {
        return 1.0f;
    }
    // At a time fraction of 0.25, TtlIncrease gives 0.25 and TtlDecrease 0.75.
    switch (_affectSpecialisation) {
    case PUAffectSpecialisation::TtlIncrease:
        return particle->timeFraction;
    case PUAffectSpecialisation::TtlDecrease:
        return 1.0f - particle->timeFraction;
    case PUAffectSpecialisation::Default:
        break;
    }
    return 1.0f;
}

void PUAffector::addEmitterToExclude(const std::string& emitterName) {
    if (std::find(_excludedEmitters.begin(), _excludedEmitters.end(), emitterName) == _excludedEmitters.end()) {
        _excludedEmitters.push_back(emitterName);
    }
}

}  // namespace engine
