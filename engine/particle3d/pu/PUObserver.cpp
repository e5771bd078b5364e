/*
 * Decides, particle by particle, when an observer's handlers run. Each frame preUpdateObserver()
 * settles the interval gate, then updateObserver() filters by particle kind and passes on to
 * handleObserve(), which checks the remaining gates and the condition before handleEvent() runs
 * the handlers. notifyStart() re-arms the gates for a new run. The observer holds one reference to
 * each handler entry from addEventHandler() until its destruction.
 */
#include "particle3d/pu/PUObserver.h"

#include <algorithm>
#include <cmath>

#include "particle3d/pu/PUEventHandler.h"
#include "particle3d/pu/PUEventHandlerManager.h"

namespace engine {

PUObserver::~PUObserver() {
    for (PUEventHandler* handler : _eventHandlers) {
        handler->release();
    }
}

void PUObserver::setEnabled(bool enabled) {
    _enabled = enabled;
    if (!_initialEnabledSet) {
        _initialEnabled = enabled;
        _initialEnabledSet = true;
    }
}

void PUObserver::notifyStart() {
    _eventHandlersExecuted = false;
    _intervalElapsed = true;
    // If setEnabled() was never called before, this call records true as the initial state, and a
    // later disable lasts only until the next start.
    setEnabled(_initialEnabled);
}

void PUObserver::notifyStop() {
    for (PUEventHandler* handler : _eventHandlers) {
        handler->notifyStop();
    }
}

void PUObserver::notifyRescaled(const Vec3& scale) {
    _observerScale = scale;
    for (PUEventHandler* handler : _eventHandlers) {
        handler->notifyRescaled(scale);
    }
}

void PUObserver::preUpdateObserver(float deltaTime) {
    if (!_enabled || !_observeIntervalSet) {
        return;
    }
    _observeIntervalRemainder -= deltaTime;
    if (_observeIntervalRemainder < 0.0f) {
        // With an interval of 0.05 and frames of 0.02, the remainder goes 0.03 (open), 0.01
        // (closed), 0.04 (open). Only one interval is added per frame, so after a long frame the
        // gate stays open until the remainder catches up.
        _observeIntervalRemainder += _observeInterval;
        _intervalElapsed = true;
    } else {
        _intervalElapsed = false;
    }
}

void PUObserver::updateObserver(PUParticle3D* particle, float deltaTime, bool firstParticle) {
    if (!_enabled) {
        return;
    }
    // Runs ahead of the kind filter, so the first particle is seen here whatever its kind.
    if (firstParticle) {
        firstParticleUpdate(particle, deltaTime);
    }
    if (!_particleTypeToObserveSet || (particle && particle->kind == _particleTypeToObserve)) {
        handleObserve(particle, deltaTime);
    }
}

void PUObserver::postUpdateObserver(float /*deltaTime*/) {}

void PUObserver::firstParticleUpdate(PUParticle3D* /*particle*/, float /*deltaTime*/) {}

void PUObserver::handleObserve(PUParticle3D* particle, float deltaTime) {
    // observe() comes last, so a condition that keeps state is evaluated only when every gate is
    // open. The latch is tested per particle, so a run-once observer stops after the first match,
    // even within a frame.
    if (_enabled && _intervalElapsed && !(_observeUntilEvent && _eventHandlersExecuted) &&
        observe(particle, deltaTime)) {
        handleEvent(particle, deltaTime);
    }
}

void PUObserver::handleEvent(PUParticle3D* particle, float deltaTime) {
    // A handler may add or remove handlers of this observer; run over a retained snapshot.
    std::vector<PUEventHandler*> handlers = _eventHandlers;
    for (PUEventHandler* handler : handlers) {
        handler->retain();
    }
    for (PUEventHandler* handler : handlers) {
        handler->handle(_particleSystem, particle, deltaTime);
    }
    for (PUEventHandler* handler : handlers) {
        handler->release();
    }
    // Without handlers the latch stays clear, and a run-once observer goes on observing.
    if (!handlers.empty()) {
        _eventHandlersExecuted = true;
    }
}

bool PUObserver::compareWithTolerance(float value, float threshold, PUComparisonOperator compare) {
    switch (compare) {
    case PUComparisonOperator::GreaterThan:
        return value > threshold;
    case PUComparisonOperator::LessThan:
        return value < threshold;
    case PUComparisonOperator::Equals: {
        const double v = value;
        const double t = threshold;
        // The tolerance is relative: 100 equals 101 because 1 is within 1.01, but a threshold of 0
        // matches only 0.
        return std::fabs(v - t) <= std::max(std::fabs(v), std::fabs(t)) * static_cast<double>(0.01f);
    }
    }
    return false;
}

void PUObserver::addEventHandler(PUEventHandler* handler) {
    if (!handler) {
        return;
    }
    handler->retain();
    _eventHandlers.push_back(handler);
    handler->setParentObserver(this);
    // Gives a handler added after a rescale the current scale. Adding the same handler twice makes
    // it run twice.
    handler->notifyRescaled(_observerScale);
}

void PUObserver::setObserveInterval(float seconds) {
    _observeInterval = seconds;
    _observeIntervalSet = true;
}

void PUObserver::setParticleTypeToObserve(PUParticleKind kind) {
    _particleTypeToObserve = kind;
    _particleTypeToObserveSet = true;
}

void PUObserver::copyAttributesTo(PUObserver* target) {
    if (!target) {
        return;
    }
    target->_name = _name;
    target->_observerType = _observerType;
    target->_particleTypeToObserve = _particleTypeToObserve;
    target->_particleTypeToObserveSet = _particleTypeToObserveSet;
    target->_particleSystem = _particleSystem;
    target->_observerScale = _observerScale;
    target->_observeInterval = _observeInterval;
    // Run state such as the remaining interval and the latch is copied too, so the target
    // continues from the source's current point.
    target->_observeIntervalRemainder = _observeIntervalRemainder;
    target->_observeIntervalSet = _observeIntervalSet;
    target->_observeUntilEvent = _observeUntilEvent;
    target->_eventHandlersExecuted = _eventHandlersExecuted;
    target->_enabled = _enabled;
    target->_initialEnabled = _initialEnabled;
    target->_initialEnabledSet = _initialEnabledSet;
    for (PUEventHandler* handler : _eventHandlers) {
        PUEventHandler* copy = PUEventHandlerManager::getInstance()->createEventHandler(handler->getEventHandlerType());
        if (copy) {
            handler->copyAttributesTo(copy);
            // Copies are appended to whatever handlers the target already has; copying twice
            // doubles them.
            target->addEventHandler(copy);
        }
    }
}

}  // namespace engine
