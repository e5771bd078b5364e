/*
 * Emits one particle for each accepted particle of a master technique. prepare() finds the master
 * by name among the children of the parent system and registers as its listener; from then on
 * particleEmitted() stores the master particle's state in members and forces one emission. The two
 * init methods read that state to place the new particle and link its slave behaviours to the
 * master particle. The emitter stays disabled except during that forced emission.
 */
#include "particle3d/pu/PUSlaveEmitter.h"

#include <new>

#include "particle3d/pu/PUParticleSystem3D.h"
#include "particle3d/pu/PUSlaveBehaviour.h"

namespace engine {

PUSlaveEmitter* PUSlaveEmitter::create() {
    auto* emitter = new (std::nothrow) PUSlaveEmitter();
    if (emitter) {
        emitter->autorelease();
    }
    return emitter;
}

PUSlaveEmitter::~PUSlaveEmitter() { detach(); }

PUEmitter* PUSlaveEmitter::clone() {
    PUSlaveEmitter* copy = create();
    copyAttributesTo(copy);
    return copy;
}

void PUSlaveEmitter::copyAttributesTo(PUEmitter* emitter) {
    PUEmitter::copyAttributesTo(emitter);
    if (auto* slave = dynamic_cast<PUSlaveEmitter*>(emitter)) {
        slave->_masterTechniqueName = _masterTechniqueName;
        slave->_masterEmitterName = _masterEmitterName;
        slave->_masterEmitterNameSet = _masterEmitterNameSet;
    }
}

// The flag switches the filter on; until this is called, particles from all of the master's
// emitters are followed.
void PUSlaveEmitter::setMasterEmitterName(const std::string& name) {
    _masterEmitterName = name;
    _masterEmitterNameSet = true;
}

void PUSlaveEmitter::notifyStart() {
    PUEmitter::notifyStart();
    setEnabled(false);
}

void PUSlaveEmitter::notifyStop() {
    PUEmitter::notifyStop();
    detach();
}

void PUSlaveEmitter::prepare() {
    PUEmitter::prepare();
    PUParticleSystem3D* technique = getTechnique();
    PUParticleSystem3D* parent = technique ? technique->getParentParticleSystem() : nullptr;
    // Skipped while a master is held, so repeated calls do not register or retain twice. The first
    // child system with a matching name wins.
    if (parent && !_master) {
        for (Node* child : parent->getChildren()) {
            auto* master = dynamic_cast<PUParticleSystem3D*>(child);
            if (master && master->getName() == _masterTechniqueName) {
                master->addListener(this);
                master->retain();
                _master = master;
                break;
            }
        }
    }
    _isEnabled = false;
}

void PUSlaveEmitter::unPrepare() {
    PUEmitter::unPrepare();
    detach();
}

// Shared by stop, unprepare and the destructor; clearing _master makes further calls do nothing
// and lets prepare() search again. The listener is removed before release(), which may destroy the
// master.
void PUSlaveEmitter::detach() {
    if (_master) {
        _master->removeListener(this);
        _master->release();
        _master = nullptr;
    }
}

void PUSlaveEmitter::particleEmitted(PUParticleSystem3D* /*technique*/, PUParticle3D* particle) {
    // A particle emitted in answer to this slave's own (its technique is its own master, or two
    // techniques are each other's master) is not answered again: that would echo on until the
    // pools were full, one call deeper for every particle.
    if (_emittingForMaster) {
        return;
    }
    // With a filter set, a particle that has no source emitter is ignored as well.
    if (_masterEmitterNameSet &&
        (!particle->sourceEmitter || particle->sourceEmitter->getName() != _masterEmitterName)) {
        return;
    }
    // These must be stored before forceEmission(), since the init methods take no master argument
    // and read them from here.
    _masterPosition = particle->position;
    _masterDirection = particle->direction;
    _masterParticle = particle;
    _isEnabled = true;
    _emittingForMaster = true;
    if (PUParticleSystem3D* technique = getTechnique()) {
        technique->forceEmission(this, 1);
    }
    _emittingForMaster = false;
    _isEnabled = false;
}

void PUSlaveEmitter::particleExpired(PUParticleSystem3D* /*technique*/, PUParticle3D* /*particle*/) {}

void PUSlaveEmitter::initParticlePosition(PUParticle3D* particle) {
    particle->position = _masterPosition;
    particle->initialPosition = _masterPosition;
}

void PUSlaveEmitter::initParticleDirection(PUParticle3D* particle) {
    particle->direction = _masterDirection;
    particle->initialDirection = _masterDirection;
    particle->initialDirectionLength = _masterDirection.length();
    // The cast relies on the type name "Slave" being used by PUSlaveBehaviour alone. Other
    // behaviours are left untouched.
    for (PUBehaviour* behaviour : particle->behaviours) {
        if (behaviour->getBehaviourType() == "Slave") {
            static_cast<PUSlaveBehaviour*>(behaviour)->setMasterParticle(_masterParticle);
        }
    }
}

}  // namespace engine
