#pragma once

#include <string>

#include "particle3d/pu/PUEventHandler.h"

namespace engine {

/// Which kind of component an enable handler switches.
enum class PUComponentType { Technique = 2, Emitter = 3, Affector = 4, Observer = 5 };

/// Enables or disables a named technique, emitter, affector or observer.
class PUDoEnableComponentEventHandler : public PUEventHandler {
public:
    /// A new handler with its defaults, autoreleased; null on failure.
    static PUDoEnableComponentEventHandler* create();
    void handle(PUParticleSystem3D* technique, PUParticle3D* particle, float timeElapsed) override;
    void copyAttributesTo(PUEventHandler* other) override;
    void setComponentName(const std::string& name) { _componentName = name; }
    void setComponentType(PUComponentType type) { _componentType = type; }
    void setComponentEnabled(bool enabled) { _componentEnabled = enabled; }

private:
    std::string _componentName;
    PUComponentType _componentType = PUComponentType::Emitter;
    bool _componentEnabled = true;
};

}  // namespace engine
