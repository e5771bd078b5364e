#pragma once

#include <cstdint>
#include <string>

#include "math/Quaternion.h"
#include "math/Vec3.h"
#include "math/Vec4.h"
#include "particle3d/Particle3DEmitter.h"
#include "particle3d/pu/PUParticle3D.h"

namespace engine {

class PUDynamicAttribute;
class PUParticleSystem3D;

/// The base of the emitters of the script-driven system. Each frame its technique asks how
/// many particles to emit and hands each new particle to initParticleForEmission(), which gives
/// it position, direction and speed, orientation, mass, colour, texture cell, life and size.
/// The emitter also runs its own timers (a duration after which it switches off and a repeat
/// delay after which it switches on again), a one-shot forced emission, and may emit clones of
/// another emitter or technique instead of visual particles. Concrete emitters override the
/// position and direction rules.
///
/// The eleven numeric parameters are dynamic attributes owned by the emitter (each setter
/// takes ownership and deletes the one it replaces); they are read at the technique's age.
class PUEmitter : public Particle3DEmitter {
public:
    ~PUEmitter() override;

    virtual void notifyStart();
    virtual void notifyStop();
    virtual void notifyPause();
    virtual void notifyResume();
    virtual void notifyRescaled(const Vec3& scale);
    /// Resolves the emitted technique or emitter and records the position.
    virtual void prepare();
    /// Re-arms a forced emission for the next run.
    virtual void unPrepare();
    virtual void preUpdateEmitter(float deltaTime);
    /// Records how far the emitter moved this frame.
    virtual void postUpdateEmitter(float deltaTime);
    /// The number of particles to emit this frame; runs the duration and repeat-delay timers.
    virtual std::uint16_t calculateRequestedParticles(float deltaTime);
    /// A new emitter of the same class with the same settings, autoreleased.
    virtual PUEmitter* clone() = 0;
    /// Copies every setting (clones of the attributes) into `emitter`.
    virtual void copyAttributesTo(PUEmitter* emitter);

    virtual void initParticlePosition(PUParticle3D* particle);
    virtual void initParticleDirection(PUParticle3D* particle);
    virtual void initParticleOrientation(PUParticle3D* particle);
    virtual void initParticleVelocity(PUParticle3D* particle);
    virtual void initParticleMass(PUParticle3D* particle);
    virtual void initParticleColour(PUParticle3D* particle);
    virtual void initParticleTextureCoords(PUParticle3D* particle);
    virtual float initParticleTimeToLive();
    virtual void initParticleDimensions(PUParticle3D* particle);
    /// Runs the initialisers above in emission order.
    virtual void initParticleForEmission(PUParticle3D* particle);

    /// Switches emission on or off and starts the matching timer.
    void setEnabled(bool enabled) override;
    /// The world position (also stored).
    const Vec3& getDerivedPosition();
    /// The deviation angle in radians: a fixed angle is a maximum, drawn uniformly below it.
    float generateAngle();
    /// Moves the particle along with the emitter when keep-local is on; true when it applied
    /// (and for a null particle).
    bool makeParticleLocal(PUParticle3D* particle);
    /// Disabled with no repeat delay pending.
    bool isEmitterDone() const;

    void setDirection(const Vec3& direction);
    void setEmitsName(const std::string& name);
    void setForceEmission(bool force);
    void setEmissionRate(PUDynamicAttribute* attribute);
    void setTimeToLive(PUDynamicAttribute* attribute);
    void setMass(PUDynamicAttribute* attribute);
    void setAngle(PUDynamicAttribute* attribute);
    void setVelocity(PUDynamicAttribute* attribute);
    void setDuration(PUDynamicAttribute* attribute);
    void setRepeatDelay(PUDynamicAttribute* attribute);
    void setAllParticleDimensions(PUDynamicAttribute* attribute);
    void setParticleWidth(PUDynamicAttribute* attribute);
    void setParticleHeight(PUDynamicAttribute* attribute);
    void setParticleDepth(PUDynamicAttribute* attribute);
    void setOrientation(const Quaternion& orientation) { _orientation = orientation; }
    void setOrientationRangeStart(const Quaternion& value);
    void setOrientationRangeEnd(const Quaternion& value);
    void setColour(const Vec4& colour) { _colour = colour; }
    void setColourRangeStart(const Vec4& value);
    void setColourRangeEnd(const Vec4& value);
    void setTextureCoords(std::uint16_t cell) { _textureCoords = cell; }
    void setTextureCoordsRangeStart(std::uint16_t cell);
    void setTextureCoordsRangeEnd(std::uint16_t cell);
    void setAutoDirection(bool autoDirection) { _autoDirection = autoDirection; }
    void setKeepLocal(bool keepLocal) { _keepLocal = keepLocal; }

    PUParticleSystem3D* getTechnique() const;
    const Vec3& getLocalPosition() const { return _position; }
    void setLocalPosition(const Vec3& position) { _position = position; }
    const Vec3& getEmitterScale() const { return _emitterScale; }
    const std::string& getEmitterType() const { return _emitterType; }
    void setEmitterType(const std::string& type) { _emitterType = type; }
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    const Vec3& getDirection() const { return _direction; }
    const Vec3& getOriginalDirection() const { return _givenDirection; }
    const std::string& getEmitsName() const { return _emitsName; }
    PUParticleKind getEmitsType() const { return _emitsKind; }
    void setEmitsType(PUParticleKind kind) { _emitsKind = kind; }
    /// The emitted emitter or technique found by prepare(), or null.
    Ref* getEmitsEntity() const { return _emitsEntity; }
    bool isMarkedForEmission() const { return _markedForEmission; }
    void setMarkedForEmission(bool marked) { _markedForEmission = marked; }
    bool isKeepLocal() const { return _keepLocal; }
    bool isAutoDirection() const { return _autoDirection; }
    PUDynamicAttribute* getEmissionRate() const { return _emissionRate; }
    PUDynamicAttribute* getTimeToLive() const { return _timeToLive; }
    PUDynamicAttribute* getVelocity() const { return _velocity; }
    PUDynamicAttribute* getAngle() const { return _angle; }
    PUDynamicAttribute* getMass() const { return _mass; }
    PUDynamicAttribute* getDuration() const { return _duration; }
    PUDynamicAttribute* getRepeatDelay() const { return _repeatDelay; }

protected:
    PUEmitter();
    /// The technique's age, the x of the emitter's attributes.
    float techniqueAge() const;
    /// A uniform number in [0, 1] from std::rand().
    static float randomUnit();
    /// A uniform number in [0, 1) from the shared random engine.
    static float engineUnit();
    /// Starts the duration or repeat-delay timer for the current enabled state.
    void startTimers();

    Vec3 _position;
    Vec3 _latestPosition;
    Vec3 _latestPositionDelta;
    Vec3 _derivedPosition;
    Vec3 _emitterScale{1.0f, 1.0f, 1.0f};
    std::string _emitterType;
    std::string _name;
    Vec3 _direction{0.0f, 1.0f, 0.0f};
    Vec3 _givenDirection{0.0f, 1.0f, 0.0f};
    Quaternion _orientation;
    Quaternion _orientationRangeStart;
    Quaternion _orientationRangeEnd;
    bool _orientationRangeSet = false;
    PUDynamicAttribute* _angle = nullptr;
    PUDynamicAttribute* _emissionRate = nullptr;
    std::string _emitsName;
    PUDynamicAttribute* _timeToLive = nullptr;
    PUDynamicAttribute* _mass = nullptr;
    PUDynamicAttribute* _velocity = nullptr;
    PUDynamicAttribute* _duration = nullptr;
    PUDynamicAttribute* _repeatDelay = nullptr;
    PUDynamicAttribute* _allParticleDimensions = nullptr;
    bool _allParticleDimensionsSet = false;
    PUDynamicAttribute* _particleWidth = nullptr;
    bool _particleWidthSet = false;
    PUDynamicAttribute* _particleHeight = nullptr;
    bool _particleHeightSet = false;
    PUDynamicAttribute* _particleDepth = nullptr;
    bool _particleDepthSet = false;
    Vec3 _upVector;
    float _remainder = 0.0f;
    float _durationRemaining = 0.0f;
    bool _durationSet = false;
    float _repeatDelayRemaining = 0.0f;
    bool _repeatDelaySet = false;
    bool _autoDirection = false;
    bool _forceEmission = false;
    bool _forceEmissionAtStart = false;
    bool _forceEmissionDone = false;
    bool _forceEmissionDoneAtStart = false;
    Vec4 _colour{1.0f, 1.0f, 1.0f, 1.0f};
    Vec4 _colourRangeStart{0.0f, 0.0f, 0.0f, 1.0f};
    Vec4 _colourRangeEnd{1.0f, 1.0f, 1.0f, 1.0f};
    bool _colourRangeSet = false;
    bool _keepLocal = false;
    std::uint16_t _textureCoords = 0;
    std::uint16_t _textureCoordsRangeStart = 0;
    std::uint16_t _textureCoordsRangeEnd = 0;
    bool _textureCoordsRangeSet = false;
    bool _enabledAtStart = true;
    bool _enabledAtStartSet = false;
    PUParticleKind _emitsKind = PUParticleKind::Visual;
    Ref* _emitsEntity = nullptr;
    bool _markedForEmission = false;
};

}  // namespace engine
