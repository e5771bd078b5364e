#pragma once

#include <string>

#include "base/Ref.h"
#include "math/Vec3.h"

namespace engine {

class PUObserver;
class PUParticle3D;
class PUParticleSystem3D;

/// The action half of an observer: when the observer's condition holds it runs its handlers in
/// order on its technique and the particle that met the condition (null for conditions without
/// one).
class PUEventHandler : public Ref {
public:
    ~PUEventHandler() override = default;

    /// Stores the scale handed down by the observer.
    virtual void notifyRescaled(const Vec3& scale);
    /// The observer's technique stopped (a restart prepares it again); nothing in the base.
    virtual void notifyStop();
    /// The action.
    virtual void handle(PUParticleSystem3D* technique, PUParticle3D* particle, float timeElapsed) = 0;
    /// Copies the name, observer and scale (not the type name) into `other`.
    virtual void copyAttributesTo(PUEventHandler* other);

    PUObserver* getParentObserver() const { return _parentObserver; }
    void setParentObserver(PUObserver* observer) { _parentObserver = observer; }
    const std::string& getEventHandlerType() const { return _handlerType; }
    void setEventHandlerType(const std::string& type) { _handlerType = type; }
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    const Vec3& getHandlerScale() const { return _handlerScale; }

protected:
    PUObserver* _parentObserver = nullptr;
    std::string _handlerType;
    std::string _name;
    Vec3 _handlerScale{1.0f, 1.0f, 1.0f};
};

}  // namespace engine
