/*
 * Pushes particles with a force that swings along a sine. Before the particles are visited,
 * preUpdateAffector() advances the shared angle and works out one scaled force for the frame,
 * which the additive mode then applies to each particle. After a full turn the angle restarts and
 * a new frequency may be drawn.
 */
#include "particle3d/pu/PUSineForceAffector.h"

#include <cmath>
#include <new>

#include "base/RandomHelper.h"
#include "particle3d/pu/PUParticle3D.h"

namespace engine {

PUSineForceAffector* PUSineForceAffector::create() {
    auto* affector = new (std::nothrow) PUSineForceAffector();
    if (affector) {
        affector->autorelease();
    }
    return affector;
}

void PUSineForceAffector::preUpdateAffector(float deltaTime) {
    _angle += _frequency * deltaTime;
    const auto s = static_cast<float>(std::sin(static_cast<double>(_angle)));
    _scaledVector = (_forceVector * deltaTime) * s;
    // The angle is in radians, so this is a full turn. It restarts at 0 and drops any overshoot. A
    // new frequency is drawn only here, so it stays constant within a cycle; bounds 1 and 3 with u
    // at 0.5 give 2.
    if (_angle > 6.283185307179586) {
        _angle = 0.0f;
        if (_frequencyMin != _frequencyMax) {
            const float u = static_cast<float>(RandomHelper::next()) * (1.0f / 4294967296.0f);
            _frequency = _frequencyMin + (_frequencyMax - _frequencyMin) * u;
        }
    }
}

void PUSineForceAffector::updatePUAffector(PUParticle3D* particle, float /*deltaTime*/) {
    if (_forceApplication == ForceApplication::Add) {
        particle->direction += _scaledVector;
    } else {
        particle->direction = (particle->direction + _forceVector) * 0.5f;
    }
}

void PUSineForceAffector::setFrequencyMin(float frequency) {
    _frequencyMin = frequency;
    if (frequency > _frequencyMax) {
        _frequency = frequency;
    }
}

void PUSineForceAffector::setFrequencyMax(float frequency) {
    _frequencyMax = frequency;
    _frequency = frequency;
}

void PUSineForceAffector::copyAttributesTo(PUAffector* affector) {
    PUBaseForceAffector::copyAttributesTo(affector);
    if (auto* sine = dynamic_cast<PUSineForceAffector*>(affector)) {
        // The fields are copied directly because setFrequencyMax() would overwrite the current
        // frequency. The copy carries on at the same angle.
        sine->_angle = _angle;
        sine->_frequencyMin = _frequencyMin;
        sine->_frequencyMax = _frequencyMax;
        sine->_frequency = _frequency;
    }
}

}  // namespace engine
