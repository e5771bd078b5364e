#pragma once

#include <cstdint>
#include <string>

#include "particle3d/pu/PUEventHandler.h"
#include "particle3d/pu/PUListener.h"

namespace engine {

class PUEmitter;

/// Makes a named emitter emit particles at the event's particle, copying the attributes chosen
/// by the inherit flags. The emitter is looked up at each event until found, then kept; the
/// handler listens to that emitter's technique until its own technique stops.
class PUDoPlacementParticleEventHandler : public PUEventHandler, public PUListener {
public:
    /// A new handler with its defaults, autoreleased; null on failure.
    static PUDoPlacementParticleEventHandler* create();
    ~PUDoPlacementParticleEventHandler() override;

    void handle(PUParticleSystem3D* technique, PUParticle3D* particle, float timeElapsed) override;
    /// Lets go of the technique it found: two techniques placing each other's particles would
    /// otherwise hold each other for good.
    void notifyStop() override;
    void copyAttributesTo(PUEventHandler* other) override;
    /// Copies the chosen attributes of the event's particle into a particle the force emitter
    /// just emitted.
    void particleEmitted(PUParticleSystem3D* technique, PUParticle3D* particle) override;
    void particleExpired(PUParticleSystem3D* technique, PUParticle3D* particle) override;

    void setForceEmitterName(const std::string& name) { _forceEmitterName = name; }
    void setNumberOfParticles(std::uint32_t count) { _numberOfParticles = count; }
    void setInheritPosition(bool on) { _inheritPosition = on; }
    void setInheritDirection(bool on) { _inheritDirection = on; }
    void setInheritOrientation(bool on) { _inheritOrientation = on; }
    void setInheritTimeToLive(bool on) { _inheritTimeToLive = on; }
    void setInheritMass(bool on) { _inheritMass = on; }
    void setInheritTextureCoordinate(bool on) { _inheritTextureCoordinate = on; }
    void setInheritColour(bool on) { _inheritColour = on; }
    void setInheritParticleWidth(bool on) { _inheritWidth = on; }
    void setInheritParticleHeight(bool on) { _inheritHeight = on; }
    void setInheritParticleDepth(bool on) { _inheritDepth = on; }

private:
    void forget();

    std::string _forceEmitterName;
    std::uint32_t _numberOfParticles = 1;
    PUParticleSystem3D* _emitterSystem = nullptr;
    /// _emitterSystem is retained when it is not the handler's own technique (which owns the
    /// handler through its observer), so the listener never outlives it or the other way round.
    bool _emitterSystemRetained = false;
    PUEmitter* _forceEmitter = nullptr;
    bool _found = false;
    PUParticle3D* _baseParticle = nullptr;
    bool _inheritPosition = true;
    bool _inheritDirection = false;
    bool _inheritOrientation = false;
    bool _inheritTimeToLive = false;
    bool _inheritMass = false;
    bool _inheritTextureCoordinate = false;
    bool _inheritColour = false;
    bool _inheritWidth = false;
    bool _inheritHeight = false;
    bool _inheritDepth = false;
};

}  // namespace engine
