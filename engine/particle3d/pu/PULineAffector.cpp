/*
 * Shakes particles sideways in passes. preUpdateAffector gathers time and decides whether this
 * frame is a pass, updatePUAffector moves roughly half of the particles during one, and
 * postUpdateAffector ends it. The flag for a due pass starts out true, so the first frame can
 * jitter without waiting for a time step.
 */
#include "particle3d/pu/PULineAffector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "particle3d/pu/PUParticle3D.h"
#include "particle3d/pu/PUParticleSystem3D.h"

namespace engine {

PULineAffector* PULineAffector::create() {
    auto* affector = new (std::nothrow) PULineAffector();
    if (affector) {
        affector->autorelease();
    }
    return affector;
}

void PULineAffector::setMaxDeviation(float deviation) {
    _maxDeviation = deviation;
    _scaledMaxDeviation = deviation * _affectorScale.length();
}

// The two weights add up to 1: a drift of 0 leaves particles where they are, and 1 puts them right
// on the jitter target.
void PULineAffector::setDrift(float drift) {
    _drift = drift;
    _oneMinusDrift = 1.0f - drift;
}

void PULineAffector::notifyRescaled(const Vec3& scale) { _scaledMaxDeviation = _maxDeviation * scale.length(); }

void PULineAffector::preUpdateAffector(float deltaTime) {
    PUParticleSystem3D* technique = getTechnique();
    if (!technique) {
        return;
    }
    // Time is gathered only while particles are alive, so an empty system does not build up a due
    // pass.
    if (technique->getAliveParticleCount() >= 1) {
        _timeSinceLastUpdate += deltaTime;
        // Handled apart because the fmod below needs a divisor other than zero.
        if (_timeStep <= 0.0f) {
            _timeSinceLastUpdate = 0.0f;
            _updateDue = true;
        } else if (_timeSinceLastUpdate > _timeStep) {
            // Keeps the remainder so that the rhythm does not slip: with a step of 0.1, a gathered
            // 0.25 leaves about 0.05. Steps that were skipped are not made up for; the frame is
            // still a single pass.
            _timeSinceLastUpdate = std::fmod(_timeSinceLastUpdate, _timeStep);
            if (_timeSinceLastUpdate <= 0.0f) {
                _timeSinceLastUpdate = _timeStep;
            }
            _updateDue = true;
        }
    }
    technique->rotationOffset(_end);
}

// Exempts the next particle updated from the jitter; updatePUAffector lowers the flag again when
// it is done with that particle.
void PULineAffector::firstParticleUpdate(PUParticle3D* /*particle*/, float /*deltaTime*/) { _firstParticle = true; }

void PULineAffector::updatePUAffector(PUParticle3D* particle, float /*deltaTime*/) {
    PUParticleSystem3D* technique = getTechnique();
    if (technique) {
        technique->rotationOffset(particle->initialPosition);
    }
    const auto unit = [] { return static_cast<float>(std::rand()) * (1.0f / 2147483648.0f); };
    // The due flag is tested first, so no random numbers are used up outside a pass.
    if (_updateDue && unit() > 0.5f && !_firstParticle) {
        const float sx = 2.0f * unit() - 1.0f;
        const float sy = 2.0f * unit() - 1.0f;
        const float sz = 2.0f * unit() - 1.0f;
        Vec3 perpendicular;
        // The cross product with a random vector is at right angles to _end, which keeps the
        // offset sideways and never along the line.
        Vec3::cross(_end, Vec3(sx, sy, sz), &perpendicular);
        perpendicular.normalize();
        const Vec3 target = particle->initialPosition + perpendicular * (_scaledMaxDeviation * unit());
        // With a drift of 0.25, a target at x 8 and a particle at x 4, the new x is 8 * 0.25 + 4 *
        // 0.75 = 5.
        particle->position = target * _drift + particle->position * _oneMinusDrift;
        if (technique) {
            technique->rotationOffset(particle->position);
        }
    }
    _firstParticle = false;
}

// Cleared only after the particles are done, as clearing it in updatePUAffector would limit a pass
// to one particle.
void PULineAffector::postUpdateAffector(float /*deltaTime*/) { _updateDue = false; }

void PULineAffector::copyAttributesTo(PUAffector* affector) {
    PUAffector::copyAttributesTo(affector);
    if (auto* line = dynamic_cast<PULineAffector*>(affector)) {
        line->_maxDeviation = _maxDeviation;
        // Worked out from the target's own scale, which may differ from this affector's.
        line->_scaledMaxDeviation = _maxDeviation * line->_affectorScale.length();
        line->_end = _end;
        line->_timeStep = _timeStep;
        line->_drift = _drift;
        line->_oneMinusDrift = _oneMinusDrift;
    }
}

}  // namespace engine
