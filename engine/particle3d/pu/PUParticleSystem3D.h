#pragma once

#include <map>
#include <string>
#include <vector>

#include "math/Quaternion.h"
#include "math/Vec3.h"
#include "particle3d/ParticleSystem3D.h"

namespace engine {

class PUAffector;
class PUBehaviour;
class PUEmitter;
class PUListener;
class PUObserver;
class PUParticle3D;
class PURender;

/// The particle effect that scripts describe. One class plays two roles: the system node
/// (which holds no emitters; its techniques are its child nodes) and a technique (a child of a
/// system holding emitters, affectors, observers, behaviour templates, a renderer and the
/// particle pools). A node does particle work only while it has an emitter.
///
/// Every particle, emitted-emitter clone and technique clone is made at the first preparation
/// with a fixed count per pool; emission and expiry only move particles between a pool's lists.
class PUParticleSystem3D : public ParticleSystem3D {
public:
    /// A new, empty system, autoreleased.
    static PUParticleSystem3D* create();
    PUParticleSystem3D();
    ~PUParticleSystem3D() override;

    /// Loads the system from a particle script, first loading the ".material" files of the
    /// "materials" folder beside the script's folder (each folder once per process). False, with
    /// one logged line naming the file, when the script yields nothing; the system stays empty.
    bool initWithFilePath(const std::string& path);
    /// Builds the techniques of the compiled script at `fullPath` (compiled once per process)
    /// under this system; false when the script yields no node.
    bool initSystem(const std::string& fullPath);
    /// The material folder of a script: "materials" beside the script's folder, or "materials".
    static std::string materialFolderFor(const std::string& fullPath);

    /// Stops, force-stops and starts from scratch (also on a running system), then starts every
    /// child technique with this node as its parent system.
    void startParticleSystem() override;
    /// Stops emitting; live particles finish their lives, then the update is unscheduled.
    void stopParticleSystem() override;
    void pauseParticleSystem() override;
    void resumeParticleSystem() override;
    /// Live particles of every pool, including those of carried technique clones.
    int getAliveParticleCount() const override;
    void update(float deltaTime) override;
    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;

    /// A copy of the system and of every child technique, not started; autoreleased.
    virtual PUParticleSystem3D* clone();
    /// Empties `system`, then copies the components (through the type-name managers) and the
    /// settings into it.
    virtual void copyAttributesTo(PUParticleSystem3D* system);

    /// Runs one frame (also for carried technique clones).
    void processFrame(float deltaTime);
    /// Notices, unschedule and undoing the preparation.
    void forceStopParticleSystem();
    /// Prepares the components and (once) builds the pools.
    void prepared();
    /// Undoes the preparation: every particle goes back to its free list.
    void unPrepared();
    /// Passes the scale to the renderer, emitters, affectors, observers and carried clones.
    void notifyRescaled(const Vec3& scale);
    /// Emits `requested` particles of `emitter` spread over the frame.
    void emitParticles(PUEmitter* emitter, unsigned requested, float deltaTime);
    /// Emits `count` particles of `emitter` at once when the system is enabled.
    void forceEmission(PUEmitter* emitter, unsigned count);
    /// Moves a particle along with the system when keep-local is on; true when it applied.
    bool makeParticleLocal(PUParticle3D* particle);
    /// Turns `position` by the last frame's rotation of the node about its rotation centre.
    void rotationOffset(Vec3& position) const;

    /// Only script-driven renderers and affectors belong to a script-driven system: any other
    /// kind is refused with one logged line (the system's frame works on their hooks).
    void setRender(Particle3DRender* render) override;
    void addAffector(Particle3DAffector* affector) override;
    void addEmitter(PUEmitter* emitter);
    void addObserver(PUObserver* observer);
    void addBehaviourTemplate(PUBehaviour* behaviour);
    /// Appends a listener (not retained; no duplicates). A listener may add or remove listeners
    /// and take the effect out of the scene from its call: the effect lives to the end of the frame.
    void addListener(PUListener* listener);
    void removeListener(PUListener* listener);
    /// The first emitter / affector / observer with that name, or null.
    PUEmitter* getEmitter(const std::string& name) const;
    PUAffector* getAffector(const std::string& name) const;
    PUObserver* getObserver(const std::string& name) const;
    void removeAllEmitters();
    void removeAllObservers();
    void removeAllBehaviourTemplates();
    const std::vector<PUEmitter*>& getEmitters() const { return _emitters; }
    const std::vector<PUObserver*>& getObservers() const { return _observers; }
    const std::vector<PUBehaviour*>& getBehaviourTemplates() const { return _behaviourTemplates; }

    /// The translation, rotation and scale of the node in the world (the local ones for a clone
    /// carried by a particle).
    Vec3 getDerivedPosition();
    Quaternion getDerivedOrientation();
    Vec3 getDerivedScale();

    float getDefaultParticleWidth() const { return _defaultWidth; }
    void setDefaultParticleWidth(float width) { _defaultWidth = width; }
    float getDefaultParticleHeight() const { return _defaultHeight; }
    void setDefaultParticleHeight(float height) { _defaultHeight = height; }
    float getDefaultParticleDepth() const { return _defaultDepth; }
    void setDefaultParticleDepth(float depth) { _defaultDepth = depth; }
    float getVelocityScale() const { return _velocityScale; }
    void setVelocityScale(float scale) { _velocityScale = scale; }
    /// Sets the speed limit and puts it in force.
    void setMaxVelocity(float maxVelocity);
    float getMaxVelocity() const { return _maxVelocity; }
    float getTimeElapsedSinceStart() const { return _timeElapsedSinceStart; }
    const std::string& getMaterialName() const { return _materialName; }
    void setMaterialName(const std::string& name) { _materialName = name; }
    bool isMarkedForEmission() const { return _isMarkedForEmission; }
    void setMarkedForEmission(bool marked) { _isMarkedForEmission = marked; }
    PUParticleSystem3D* getParentParticleSystem() const { return _parentSystem; }
    void setParentParticleSystem(PUParticleSystem3D* system) { _parentSystem = system; }
    unsigned getEmittedEmitterQuota() const { return _emittedEmitterQuota; }
    void setEmittedEmitterQuota(unsigned quota) { _emittedEmitterQuota = quota; }
    unsigned getEmittedSystemQuota() const { return _emittedSystemQuota; }
    void setEmittedSystemQuota(unsigned quota) { _emittedSystemQuota = quota; }
    bool isPrepared() const { return _prepared; }
    std::map<std::string, Particle3DPool>& getEmittedEmitterParticlePool() { return _emittedEmitterPools; }
    std::map<std::string, Particle3DPool>& getEmittedSystemParticlePool() { return _emittedSystemPools; }

private:
    /// Tells every listener of `particle`, emitted or expired.
    void tellListeners(PUParticle3D* particle, bool emitted);
    PURender* puRender() const;
    void calculateRotationOffset();
    void buildPools();
    void emitAll(float deltaTime);
    void preUpdator(float deltaTime);
    void updator(float deltaTime);
    void postUpdator(float deltaTime);
    void processParticles(Particle3DPool& pool, bool& firstActive, bool& firstParticle, float deltaTime);
    void processMotion(PUParticle3D* particle, float deltaTime, const Vec3& scale);
    void initParticleForExpiration(PUParticle3D* particle, float deltaTime);
    Particle3DPool* poolFor(PUEmitter* emitter);
    void emptyComponents();
    void releaseEmittedPools();

    std::vector<PUEmitter*> _emitters;
    std::vector<PUObserver*> _observers;
    std::map<std::string, Particle3DPool> _emittedEmitterPools;
    std::map<std::string, Particle3DPool> _emittedSystemPools;
    unsigned _emittedEmitterQuota = 50;
    unsigned _emittedSystemQuota = 10;
    std::vector<PUBehaviour*> _behaviourTemplates;
    std::vector<PUListener*> _listeners;  // a listener removed while they are told is set null
    int _tellingListeners = 0;             // depth of listener calls under way
    bool _prepared = false;
    bool _poolsBuilt = false;
    bool _buildingPools = false;  // its pools or those of its clones are being built
    float _velocityScale = 1.0f;
    float _timeElapsedSinceStart = 0.0f;
    Quaternion _rotationOffset;
    Vec3 _rotationCentre;
    float _defaultWidth = 50.0f;
    float _defaultHeight = 50.0f;
    float _defaultDepth = 50.0f;
    float _maxVelocity = 9999.0f;
    bool _maxVelocitySet = false;
    std::string _materialName;
    bool _isMarkedForEmission = false;
    Vec3 _positionDelta;
    Vec3 _latestPosition;
    Quaternion _latestOrientation;
    PUParticleSystem3D* _parentSystem = nullptr;
};

}  // namespace engine
