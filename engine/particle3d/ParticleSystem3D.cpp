/*
 * Runs a particle node as a small state machine: starting schedules the per-frame update, stopping
 * unschedules it, and pausing only changes the state so that update() returns early. While
 * running, update() hands each live particle first to the emitter and then to the affectors in the
 * order they were added. The components are retained here and point back to the system without
 * retaining it.
 */
#include "particle3d/ParticleSystem3D.h"

#include <algorithm>

#include "particle3d/Particle3D.h"
#include "particle3d/Particle3DAffector.h"
#include "particle3d/Particle3DEmitter.h"
#include "particle3d/Particle3DRender.h"

namespace engine {

ParticleSystem3D::ParticleSystem3D() = default;

ParticleSystem3D::~ParticleSystem3D() {
    if (_emitter) {
        _emitter->release();
    }
    removeAllAffectors();
    if (_render) {
        _render->release();
    }
}

void ParticleSystem3D::startParticleSystem() {
    // Only a running system returns here; a paused one goes through the full start, unlike in
    // resumeParticleSystem(), which just changes the state.
    if (_state == State::Running) {
        return;
    }
    if (_render) {
        _render->notifyStart();
    }
    scheduleUpdate();
    _state = State::Running;
}

void ParticleSystem3D::stopParticleSystem() {
    if (_state == State::Stopped) {
        return;
    }
    if (_render) {
        _render->notifyStop();
    }
    unscheduleUpdate();
    _state = State::Stopped;
}

void ParticleSystem3D::pauseParticleSystem() {
    // A stopped system cannot become paused, so resuming never yields a running system whose
    // update is unscheduled.
    if (_state == State::Running) {
        _state = State::Paused;
    }
}

void ParticleSystem3D::resumeParticleSystem() {
    if (_state == State::Paused) {
        _state = State::Running;
    }
}

int ParticleSystem3D::getAliveParticleCount() const { return 0; }

void ParticleSystem3D::update(float deltaTime) {
    if (_state != State::Running) {
        return;
    }
    // The pool's own cursor drives this loop: the particle in hand may be retired, but a second
    // pass started inside would move the same cursor.
    for (Particle3D* particle = _particlePool.first(); particle; particle = _particlePool.next()) {
        if (_emitter) {
            _emitter->updateEmitter(particle, deltaTime);
        }
        for (Particle3DAffector* affector : _affectors) {
            affector->updateAffector(particle, deltaTime);
        }
    }
}

void ParticleSystem3D::draw(Renderer* renderer, const Mat4& transform, std::uint32_t /*flags*/) {
    // The base count is 0, so drawing depends on a derived class overriding it.
    if (getAliveParticleCount() != 0 && _render) {
        _render->render(renderer, transform, this);
    }
}

void ParticleSystem3D::setRender(Particle3DRender* render) {
    if (render == _render) {
        return;
    }
    if (render) {
        render->retain();
        render->setParticleSystem(this);
    }
    if (_render) {
        _render->release();
    }
    _render = render;
}

void ParticleSystem3D::setEmitter(Particle3DEmitter* emitter) {
    if (emitter == _emitter) {
        return;
    }
    if (emitter) {
        emitter->retain();
        emitter->setParticleSystem(this);
    }
    if (_emitter) {
        _emitter->release();
    }
    _emitter = emitter;
}

void ParticleSystem3D::addAffector(Particle3DAffector* affector) {
    // A duplicate would act twice on each particle per frame.
    if (!affector || std::find(_affectors.begin(), _affectors.end(), affector) != _affectors.end()) {
        return;
    }
    affector->setParticleSystem(this);
    affector->retain();
    _affectors.push_back(affector);
}

void ParticleSystem3D::removeAllAffectors() {
    for (Particle3DAffector* affector : _affectors) {
        affector->release();
    }
    _affectors.clear();
}

}  // namespace engine
