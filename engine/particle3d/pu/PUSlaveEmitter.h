#pragma once

#include <string>

#include "particle3d/pu/PUEmitter.h"
#include "particle3d/pu/PUListener.h"

namespace engine {

/// Shadows the particles of a named master technique: for every particle the master emits it
/// emits one of its own at the master particle's position and direction, and its slave
/// behaviours keep that particle with its master. It never emits by its rate. While prepared it
/// holds the master technique (retained) so neither side outlives the listener link.
class PUSlaveEmitter : public PUEmitter, public PUListener {
public:
    /// A new slave emitter, autoreleased; null on failure.
    static PUSlaveEmitter* create();
    ~PUSlaveEmitter() override;

    void notifyStart() override;
    /// Lets go of the master: a slave is never enabled, so its technique does not unprepare it.
    void notifyStop() override;
    void prepare() override;
    void unPrepare() override;
    PUEmitter* clone() override;
    void copyAttributesTo(PUEmitter* emitter) override;
    void initParticlePosition(PUParticle3D* particle) override;
    void initParticleDirection(PUParticle3D* particle) override;
    /// A master particle was emitted: emits one slave particle for it.
    void particleEmitted(PUParticleSystem3D* technique, PUParticle3D* particle) override;
    void particleExpired(PUParticleSystem3D* technique, PUParticle3D* particle) override;

    void setMasterTechniqueName(const std::string& name) { _masterTechniqueName = name; }
    /// Follows only the master's emitter of this name.
    void setMasterEmitterName(const std::string& name);

private:
    void detach();

    PUParticle3D* _masterParticle = nullptr;
    std::string _masterTechniqueName;
    std::string _masterEmitterName;
    Vec3 _masterPosition;
    Vec3 _masterDirection;
    bool _masterEmitterNameSet = false;
    bool _emittingForMaster = false;  // inside the emission of one slave particle
    PUParticleSystem3D* _master = nullptr;
};

}  // namespace engine
