#pragma once

#include <string>
#include <vector>

#include "base/Ref.h"
#include "math/Vec3.h"
#include "particle3d/pu/PUParticle3D.h"

namespace engine {

class PUEventHandler;
class PUParticleSystem3D;

enum class PUComparisonOperator { LessThan = 0, Equals = 1, GreaterThan = 2 };

/// Watches the particles of one technique (or the technique itself) and runs its event
/// handlers when its condition holds. Kinds supply the condition (observe()); the base gates it
/// by an optional interval, an optional particle kind and an optional run-once latch.
class PUObserver : public Ref {
public:
    ~PUObserver() override;

    virtual bool isEnabled() const { return _enabled; }
    /// Sets the enabled state; the first call ever also records it as the state restored at
    /// every start.
    virtual void setEnabled(bool enabled);
    /// Re-arms the observer: gate open, latch cleared, initial enabled state restored.
    virtual void notifyStart();
    virtual void notifyStop();
    /// Stores the scale and passes it to every handler.
    virtual void notifyRescaled(const Vec3& scale);
    /// Once per frame before the particles: the interval gate.
    virtual void preUpdateObserver(float deltaTime);
    /// For every particle of the technique.
    virtual void updateObserver(PUParticle3D* particle, float deltaTime, bool firstParticle);
    /// Once per frame after the particles.
    virtual void postUpdateObserver(float deltaTime);
    /// With the first particle of each frame.
    virtual void firstParticleUpdate(PUParticle3D* particle, float deltaTime);
    /// The condition.
    virtual bool observe(PUParticle3D* particle, float deltaTime) = 0;
    /// Copies the settings and copies of the handlers into `target`.
    virtual void copyAttributesTo(PUObserver* target);
    /// Runs the handlers when every gate is open and the condition holds.
    virtual void handleObserve(PUParticle3D* particle, float deltaTime);
    /// Runs every handler in order.
    virtual void handleEvent(PUParticle3D* particle, float deltaTime);

    /// Retains and appends a handler, and makes this observer its parent.
    void addEventHandler(PUEventHandler* handler);
    const std::vector<PUEventHandler*>& getEventHandlers() const { return _eventHandlers; }
    /// Sets the time between observed frames and puts the interval in force.
    void setObserveInterval(float seconds);
    void setObserveUntilEvent(bool untilEvent) { _observeUntilEvent = untilEvent; }
    /// Restricts observation to one kind of particle.
    void setParticleTypeToObserve(PUParticleKind kind);

    PUParticleSystem3D* getParticleSystem() const { return _particleSystem; }
    void setParticleSystem(PUParticleSystem3D* system) { _particleSystem = system; }
    const std::string& getObserverType() const { return _observerType; }
    void setObserverType(const std::string& type) { _observerType = type; }
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    bool isEventHandlersExecuted() const { return _eventHandlersExecuted; }
    const Vec3& getObserverScale() const { return _observerScale; }

protected:
    PUObserver() = default;
    /// `value` against `threshold`: strict for less/greater, within 1 % of the larger magnitude
    /// for equals.
    static bool compareWithTolerance(float value, float threshold, PUComparisonOperator compare);

    PUParticleSystem3D* _particleSystem = nullptr;
    std::string _observerType;
    std::string _name;
    bool _enabled = true;
    bool _initialEnabled = true;
    bool _initialEnabledSet = false;
    bool _intervalElapsed = true;
    bool _observeUntilEvent = false;
    bool _eventHandlersExecuted = false;
    Vec3 _observerScale{1.0f, 1.0f, 1.0f};
    PUParticleKind _particleTypeToObserve = PUParticleKind::Visual;
    bool _particleTypeToObserveSet = false;
    std::vector<PUEventHandler*> _eventHandlers;
    float _observeInterval = 0.05f;
    float _observeIntervalRemainder = 0.0f;
    bool _observeIntervalSet = false;
};

}  // namespace engine
