/*
 * Switches one named technique, emitter, affector or observer on or off when an event fires. The
 * component type picks the lookup: emitters, affectors and observers go through
 * searchParticleSystem, so the event's own technique is tried before its siblings, while
 * techniques are matched by name among the parent's children. A name that matches nothing leaves
 * everything as it was.
 */
#include "particle3d/pu/PUDoEnableComponentEventHandler.h"

#include <new>

#include "particle3d/pu/PUAffector.h"
#include "particle3d/pu/PUComponentSearch.h"
#include "particle3d/pu/PUEmitter.h"
#include "particle3d/pu/PUObserver.h"
#include "particle3d/pu/PUParticle3D.h"

namespace engine {

PUDoEnableComponentEventHandler* PUDoEnableComponentEventHandler::create() {
    auto* handler = new (std::nothrow) PUDoEnableComponentEventHandler();
    if (handler) {
        handler->autorelease();
    }
    return handler;
}

void PUDoEnableComponentEventHandler::handle(PUParticleSystem3D* technique, PUParticle3D* /*particle*/,
                                             float /*timeElapsed*/) {
    if (!technique) {
        return;
    }
    switch (_componentType) {
    case PUComponentType::Technique:
        // A technique without a parent system has no list to search, so the event then switches
        // nothing. The scan does not exclude the event's own technique.
        if (PUParticleSystem3D* parent = technique->getParentParticleSystem()) {
            for (Node* child : parent->getChildren()) {
                auto* sibling = dynamic_cast<PUParticleSystem3D*>(child);
                if (sibling && sibling->getName() == _componentName) {
                    sibling->setEnabled(_componentEnabled);
                    // Leaves the loop, not the switch: when several children share the name, only
                    // the first in child order is switched.
                    break;
                }
            }
        }
        break;
    case PUComponentType::Emitter:
        if (PUEmitter* emitter = searchParticleSystem(
                technique, [this](PUParticleSystem3D* t) { return t->getEmitter(_componentName); })) {
            emitter->setEnabled(_componentEnabled);
        }
        break;
    case PUComponentType::Affector:
        if (PUAffector* affector = searchParticleSystem(
                technique, [this](PUParticleSystem3D* t) { return t->getAffector(_componentName); })) {
            affector->setEnabled(_componentEnabled);
        }
        break;
    case PUComponentType::Observer:
        if (PUObserver* observer = searchParticleSystem(
                technique, [this](PUParticleSystem3D* t) { return t->getObserver(_componentName); })) {
            observer->setEnabled(_componentEnabled);
        }
        break;
    }
}

void PUDoEnableComponentEventHandler::copyAttributesTo(PUEventHandler* other) {
    PUEventHandler::copyAttributesTo(other);
    // A handler of another kind still gets the base settings copied above; these three need the
    // matching type.
    if (auto* typed = dynamic_cast<PUDoEnableComponentEventHandler*>(other)) {
        typed->_componentName = _componentName;
        typed->_componentType = _componentType;
        typed->_componentEnabled = _componentEnabled;
    }
}

}  // namespace engine
