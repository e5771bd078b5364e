/*
 * Forces a named emitter to emit when an event fires and gives the new particles chosen attributes
 * of the event's particle. The first event that finds the emitter stores it with its technique and
 * registers this handler as a listener there. Each later event reuses that link, points
 * _baseParticle at its particle and forces the emission; particleEmitted then does the copying
 * while that pointer is set. Stopping or destroying the handler undoes the link, and the next
 * event searches again.
 */
#include "particle3d/pu/PUDoPlacementParticleEventHandler.h"

#include <algorithm>
#include <new>
#include <vector>

#include "particle3d/pu/PUComponentSearch.h"
#include "particle3d/pu/PUEmitter.h"
#include "particle3d/pu/PUObserver.h"
#include "particle3d/pu/PUParticle3D.h"

namespace engine {

PUDoPlacementParticleEventHandler* PUDoPlacementParticleEventHandler::create() {
    auto* handler = new (std::nothrow) PUDoPlacementParticleEventHandler();
    if (handler) {
        handler->autorelease();
    }
    return handler;
}

PUDoPlacementParticleEventHandler::~PUDoPlacementParticleEventHandler() { forget(); }

void PUDoPlacementParticleEventHandler::notifyStop() { forget(); }

// Undoes what the first successful lookup in handle set up, and does nothing harmful when there
// was none or when called twice. The listener is removed before the release, because the release
// may destroy the technique.
void PUDoPlacementParticleEventHandler::forget() {
    if (_emitterSystem) {
        _emitterSystem->removeListener(this);
        if (_emitterSystemRetained) {
            _emitterSystem->release();
        }
    }
    _emitterSystem = nullptr;
    _emitterSystemRetained = false;
    _forceEmitter = nullptr;
    _found = false;
}

void PUDoPlacementParticleEventHandler::handle(PUParticleSystem3D* technique, PUParticle3D* particle,
                                               float /*timeElapsed*/) {
    if (!particle) {
        return;
    }
    if (!_found) {
        PUParticleSystem3D* where = nullptr;
        PUEmitter* emitter = searchParticleSystem(
            technique, [this](PUParticleSystem3D* t) { return t->getEmitter(_forceEmitterName); }, &where);
        // _found stays false here, so the next event repeats the search; an emitter added later
        // can still be picked up.
        if (!emitter) {
            return;
        }
        _emitterSystem = where;
        _forceEmitter = emitter;
        // The handler's own technique is the one its observer belongs to; the event's technique
        // stands in when no observer is set. Only a different technique is retained, since
        // retaining its own would make a cycle that keeps both alive.
        const PUParticleSystem3D* own = _parentObserver ? _parentObserver->getParticleSystem() : technique;
        _emitterSystemRetained = where != own;
        if (_emitterSystemRetained) {
            where->retain();
        }
        where->addListener(this);
        _found = true;
    }
    if (_emitterSystem) {
        // The technique may have replaced its emitters since: use the one of that name it holds now.
        const std::vector<PUEmitter*>& emitters = _emitterSystem->getEmitters();
        // The stored pointer is only compared by address, never dereferenced, because the emitter
        // may already be gone. If the name has no emitter now, the pointer becomes null, this
        // event emits nothing, and the next one looks again.
        if (std::find(emitters.begin(), emitters.end(), _forceEmitter) == emitters.end()) {
            _forceEmitter = _emitterSystem->getEmitter(_forceEmitterName);
        }
        if (_forceEmitter) {
            // Must be set before the forced emission and cleared after it: particleEmitted reads
            // it, and the event's particle may not outlive this event.
            _baseParticle = particle;
            _emitterSystem->forceEmission(_forceEmitter, _numberOfParticles);
        }
    }
    _baseParticle = nullptr;
}

void PUDoPlacementParticleEventHandler::particleEmitted(PUParticleSystem3D* /*technique*/, PUParticle3D* particle) {
    // The listener hears about the whole technique, so particles emitted outside a forced emission
    // or by another emitter are left alone.
    if (!_baseParticle || !particle || particle->sourceEmitter != _forceEmitter) {
        return;
    }
    const PUParticle3D& base = *_baseParticle;
    // Orientation, texture, colour and size are copied only between two visual particles;
    // position, direction, life and mass are copied whatever the kinds.
    const bool bothVisual = base.kind == PUParticleKind::Visual && particle->kind == PUParticleKind::Visual;
    if (_inheritPosition) {
        particle->position = base.position;
        // The new particle starts where the base is now, so its initial position is the base's
        // current one, not the base's own initial position.
        particle->initialPosition = base.position;
    }
    if (_inheritDirection) {
        particle->direction = base.direction;
        particle->initialDirection = base.direction;
        particle->initialDirectionLength = base.initialDirectionLength;
        particle->initialSpeed = base.initialSpeed;
        particle->initialScaledDirectionLength = base.initialScaledDirectionLength;
    }
    if (_inheritOrientation && bothVisual) {
        particle->orientation = base.orientation;
        particle->initialOrientation = base.initialOrientation;
    }
    if (_inheritTimeToLive) {
        particle->timeToLive = base.timeToLive;
        particle->totalTimeToLive = base.totalTimeToLive;
        particle->timeFraction = base.timeFraction;
    }
    if (_inheritMass) {
        particle->mass = base.mass;
    }
    if (_inheritTextureCoordinate && bothVisual) {
        particle->texAnimStep = base.texAnimStep;
        particle->texAnimElapsed = base.texAnimElapsed;
        particle->texCoordIndex = base.texCoordIndex;
        particle->texAnimForward = base.texAnimForward;
    }
    if (_inheritColour && bothVisual) {
        particle->color = base.color;
        particle->initialColor = base.initialColor;
    }
    // Each size flag replaces one dimension and passes the particle's current values for the other
    // two, so the flags can be combined freely.
    if (_inheritWidth && bothVisual) {
        particle->setOwnDimensions(base.width, particle->height, particle->depth);
    }
    if (_inheritHeight && bothVisual) {
        particle->setOwnDimensions(particle->width, base.height, particle->depth);
    }
    if (_inheritDepth && bothVisual) {
        particle->setOwnDimensions(particle->width, particle->height, base.depth);
    }
}

// Nothing is remembered about a placed particle once its attributes are copied, so its expiry
// needs no work.
void PUDoPlacementParticleEventHandler::particleExpired(PUParticleSystem3D* /*technique*/, PUParticle3D* /*particle*/) {}

void PUDoPlacementParticleEventHandler::copyAttributesTo(PUEventHandler* other) {
    PUEventHandler::copyAttributesTo(other);
    auto* typed = dynamic_cast<PUDoPlacementParticleEventHandler*>(other);
    if (!typed) {
        return;
    }
    // Only settings are copied. The found technique, emitter and listener registration stay with
    // this handler, and the copy does its own lookup at its first event.
    typed->_forceEmitterName = _forceEmitterName;
    typed->_numberOfParticles = _numberOfParticles;
    typed->_inheritPosition = _inheritPosition;
    typed->_inheritDirection = _inheritDirection;
    typed->_inheritOrientation = _inheritOrientation;
    typed->_inheritTimeToLive = _inheritTimeToLive;
    typed->_inheritMass = _inheritMass;
    typed->_inheritTextureCoordinate = _inheritTextureCoordinate;
    typed->_inheritColour = _inheritColour;
    typed->_inheritWidth = _inheritWidth;
    typed->_inheritHeight = _inheritHeight;
    typed->_inheritDepth = _inheritDepth;
}

}  // namespace engine
