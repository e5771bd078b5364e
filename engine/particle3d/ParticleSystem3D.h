#pragma once

#include <vector>

#include "2d/BlendProtocol.h"
#include "particle3d/Particle3DPool.h"
#include "scene/Node.h"

namespace engine {

class Particle3DAffector;
class Particle3DEmitter;
class Particle3DRender;

/// A scene-graph node owning a pool of 3D particles, one emitter, a list of affectors and one
/// renderer, and running them every frame while it is started. Script-driven systems
/// (PUParticleSystem3D) build on it and replace its update, drawing and life cycle.
class ParticleSystem3D : public Node, public BlendProtocol {
public:
    enum class State { Stopped = 0, Running = 1, Paused = 2 };

    ParticleSystem3D();
    ~ParticleSystem3D() override;

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    /// From any state but running: the renderer shows, the update is scheduled, running.
    virtual void startParticleSystem();
    /// From any state but stopped: the renderer hides, the update is unscheduled, stopped.
    virtual void stopParticleSystem();
    /// From running: paused (the update stays scheduled and does nothing).
    virtual void pauseParticleSystem();
    /// From paused: running.
    virtual void resumeParticleSystem();
    /// The number of live particles; 0 in the base.
    virtual int getAliveParticleCount() const;

    /// Runs the emitter and every affector on each live particle while running.
    void update(float deltaTime) override;
    /// Has the renderer draw the system when it has live particles.
    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;

    /// Replaces the renderer (retained; this system becomes its owner).
    virtual void setRender(Particle3DRender* render);
    Particle3DRender* getRender() const { return _render; }
    /// Replaces the emitter (retained; this system becomes its owner).
    void setEmitter(Particle3DEmitter* emitter);
    Particle3DEmitter* getEmitter() const { return _emitter; }
    /// Appends an affector (retained); a null or already added one is ignored.
    virtual void addAffector(Particle3DAffector* affector);
    /// Releases every affector.
    void removeAllAffectors();
    const std::vector<Particle3DAffector*>& getAffectors() const { return _affectors; }

    void setParticleQuota(unsigned quota) { _particleQuota = quota; }
    unsigned getParticleQuota() const { return _particleQuota; }
    void setKeepLocal(bool keepLocal) { _keepLocal = keepLocal; }
    bool isKeepLocal() const { return _keepLocal; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    State getState() const { return _state; }
    Particle3DPool& getParticlePool() { return _particlePool; }

protected:
    State _state = State::Stopped;
    Particle3DEmitter* _emitter = nullptr;
    std::vector<Particle3DAffector*> _affectors;
    Particle3DRender* _render = nullptr;
    Particle3DPool _particlePool;
    unsigned _particleQuota = 0;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool _keepLocal = false;
    bool _enabled = true;
};

}  // namespace engine
