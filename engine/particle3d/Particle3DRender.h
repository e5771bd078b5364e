#pragma once

#include "base/BlendFunc.h"
#include "base/Ref.h"
#include "math/Vec3.h"
#include "renderer/RenderState.h"

namespace engine {

class Mat4;
class ParticleSystem3D;
class Renderer;

/// The base of the components that draw the particles of a 3D particle system. It owns a
/// render-state block (face culling off, depth test and write off, blending on) that copies
/// share.
class Particle3DRender : public Ref {
public:
    Particle3DRender();
    ~Particle3DRender() override;

    /// Queues the drawing of the system's live particles.
    virtual void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) = 0;
    /// The system started: the renderer becomes visible.
    virtual void notifyStart();
    /// The system stopped: the renderer hides.
    virtual void notifyStop();
    /// Stores the system's current scale.
    virtual void notifyRescaled(const Vec3& scale);

    /// Makes `target` share this renderer's state block and copies visibility, scale and the
    /// depth flags.
    void copyAttributesTo(Particle3DRender* target) const;
    /// Stores the flag and sets the depth test of the state block.
    void setDepthTest(bool enabled);
    /// Stores the flag and sets the depth write of the state block.
    void setDepthWrite(bool enabled);
    /// Sets the blend function of the state block.
    void setBlendFunc(const BlendFunc& blendFunc);

    bool isDepthTest() const { return _depthTest; }
    bool isDepthWrite() const { return _depthWrite; }
    bool isVisible() const { return _isVisible; }
    const Vec3& getRendererScale() const { return _rendererScale; }
    RenderState::StateBlock* getStateBlock() const { return _stateBlock; }
    ParticleSystem3D* getParticleSystem() const { return _particleSystem; }
    /// Sets the owning system (not retained).
    void setParticleSystem(ParticleSystem3D* system) { _particleSystem = system; }

protected:
    ParticleSystem3D* _particleSystem = nullptr;
    RenderState::StateBlock* _stateBlock = nullptr;
    bool _isVisible = true;
    Vec3 _rendererScale{1.0f, 1.0f, 1.0f};
    bool _depthTest = true;
    bool _depthWrite = false;
};

}  // namespace engine
