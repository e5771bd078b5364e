#pragma once

#include <cstdint>
#include <string>

#include "2d/ParticleData.h"
#include "base/BlendFunc.h"
#include "base/Color.h"
#include "base/Value.h"
#include "scene/Node.h"

namespace engine {

class ParticlePlistReader;
class Texture2D;

/// A 2D particle emitter: spawns particles at a rate, moves them in gravity or radius mode, and
/// fades their colour, size and spin from start to end values. Subclasses turn the particles
/// into geometry (ParticleSystemQuad). Configured from a particle property list or by setters.
///
/// A property list may ask for at most kMaxParticleCount particles; larger budgets are capped
/// (and logged), so a damaged file cannot claim gigabytes.
class ParticleSystem : public Node {
public:
    enum class Mode : std::int32_t { GRAVITY = 0, RADIUS = 1 };
    enum class PositionType : std::int32_t { FREE = 0, RELATIVE = 1, GROUPED = 2 };

    /// Duration that never ends.
    static constexpr float DURATION_INFINITY = -1.0f;
    /// End size or end radius that keeps the start value.
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.0f;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1.0f;
    /// The largest particle budget a property list may set.
    static constexpr int kMaxParticleCount = 100000;

    ParticleSystem() = default;
    ~ParticleSystem() override;

    /// initWithTotalParticles(150).
    bool init() override;
    /// Allocates room for `count` particles; active, gravity mode, free positions. False when
    /// the memory cannot be had.
    virtual bool initWithTotalParticles(int count);
    /// Loads a particle property list found through the search paths; false when it is not a
    /// usable particle list (logged with the file name).
    bool initWithFile(const std::string& file);
    /// Loads the keys of a particle property list; relative texture names are looked up in
    /// `directory` first. False for an unknown emitter type or a failed allocation.
    bool initWithDictionary(const ValueMap& dictionary, const std::string& directory = "");

    /// Stops emitting; live particles finish their lives.
    void stopSystem();
    /// Starts emitting again from elapsed 0 and kills the live particles at the next update.
    void resetSystem();
    /// True when as many particles are alive as the system's total allows.
    bool isFull() const { return _particleCount >= _totalParticles; }

    /// One simulation step of `dt` seconds: emission, ageing, removal, motion, fading.
    void update(float dt) override;
    /// update(0).
    virtual void updateWithNoTime() { update(0.0f); }
    void onEnter() override;
    void onExit() override;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setRotation(float rotation) override;

    int getParticleCount() const { return _particleCount; }
    const ParticleData& getParticleData() const { return _particleData; }
    int getTotalParticles() const { return _totalParticles; }
    virtual void setTotalParticles(int count) { _totalParticles = count; }
    bool isActive() const { return _isActive; }
    float getElapsed() const { return _elapsed; }
    const std::string& getPlistFile() const { return _plistFile; }

    Texture2D* getTexture() const { return _texture; }
    /// Retains the texture and derives the blend rule from it (updateBlendFunc).
    virtual void setTexture(Texture2D* texture);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc);
    bool isBlendAdditive() const;
    void setBlendAdditive(bool additive);
    void setOpacityModifyRGB(bool value) override { _opacityModifyRGB = value; }
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    /// When set, the system leaves its parent (with cleanup) once it emits no more (stopped by
    /// stopSystem or at the end of its duration, or with no emission rate) and its last
    /// particle has died.
    bool isAutoRemoveOnFinish() const { return _isAutoRemoveOnFinish; }
    void setAutoRemoveOnFinish(bool value) { _isAutoRemoveOnFinish = value; }

    // Gravity mode.
    const Vec2& getGravity() const { return _modeA.gravity; }
    void setGravity(const Vec2& gravity) { _modeA.gravity = gravity; }
    float getSpeed() const { return _modeA.speed; }
    void setSpeed(float value) { _modeA.speed = value; }
    float getSpeedVar() const { return _modeA.speedVar; }
    void setSpeedVar(float value) { _modeA.speedVar = value; }
    float getTangentialAccel() const { return _modeA.tangentialAccel; }
    void setTangentialAccel(float value) { _modeA.tangentialAccel = value; }
    float getTangentialAccelVar() const { return _modeA.tangentialAccelVar; }
    void setTangentialAccelVar(float value) { _modeA.tangentialAccelVar = value; }
    float getRadialAccel() const { return _modeA.radialAccel; }
    void setRadialAccel(float value) { _modeA.radialAccel = value; }
    float getRadialAccelVar() const { return _modeA.radialAccelVar; }
    void setRadialAccelVar(float value) { _modeA.radialAccelVar = value; }
    bool getRotationIsDir() const { return _modeA.rotationIsDir; }
    void setRotationIsDir(bool value) { _modeA.rotationIsDir = value; }
    // Radius mode.
    float getStartRadius() const { return _modeB.startRadius; }
    void setStartRadius(float value) { _modeB.startRadius = value; }
    float getStartRadiusVar() const { return _modeB.startRadiusVar; }
    void setStartRadiusVar(float value) { _modeB.startRadiusVar = value; }
    float getEndRadius() const { return _modeB.endRadius; }
    void setEndRadius(float value) { _modeB.endRadius = value; }
    float getEndRadiusVar() const { return _modeB.endRadiusVar; }
    void setEndRadiusVar(float value) { _modeB.endRadiusVar = value; }
    float getRotatePerSecond() const { return _modeB.rotatePerSecond; }
    void setRotatePerSecond(float value) { _modeB.rotatePerSecond = value; }
    float getRotatePerSecondVar() const { return _modeB.rotatePerSecondVar; }
    void setRotatePerSecondVar(float value) { _modeB.rotatePerSecondVar = value; }

    // Both modes.
    float getDuration() const { return _duration; }
    void setDuration(float value) { _duration = value; }
    const Vec2& getSourcePosition() const { return _sourcePosition; }
    void setSourcePosition(const Vec2& value) { _sourcePosition = value; }
    const Vec2& getPosVar() const { return _posVar; }
    void setPosVar(const Vec2& value) { _posVar = value; }
    float getLife() const { return _life; }
    void setLife(float value) { _life = value; }
    float getLifeVar() const { return _lifeVar; }
    void setLifeVar(float value) { _lifeVar = value; }
    float getAngle() const { return _angle; }
    void setAngle(float value) { _angle = value; }
    float getAngleVar() const { return _angleVar; }
    void setAngleVar(float value) { _angleVar = value; }
    Mode getEmitterMode() const { return _emitterMode; }
    void setEmitterMode(Mode mode) { _emitterMode = mode; }
    float getStartSize() const { return _startSize; }
    void setStartSize(float value) { _startSize = value; }
    float getStartSizeVar() const { return _startSizeVar; }
    void setStartSizeVar(float value) { _startSizeVar = value; }
    float getEndSize() const { return _endSize; }
    void setEndSize(float value) { _endSize = value; }
    float getEndSizeVar() const { return _endSizeVar; }
    void setEndSizeVar(float value) { _endSizeVar = value; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColor(const Color4F& value) { _startColor = value; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setStartColorVar(const Color4F& value) { _startColorVar = value; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColor(const Color4F& value) { _endColor = value; }
    const Color4F& getEndColorVar() const { return _endColorVar; }
    void setEndColorVar(const Color4F& value) { _endColorVar = value; }
    float getStartSpin() const { return _startSpin; }
    void setStartSpin(float value) { _startSpin = value; }
    float getStartSpinVar() const { return _startSpinVar; }
    void setStartSpinVar(float value) { _startSpinVar = value; }
    float getEndSpin() const { return _endSpin; }
    void setEndSpin(float value) { _endSpin = value; }
    float getEndSpinVar() const { return _endSpinVar; }
    void setEndSpinVar(float value) { _endSpinVar = value; }
    /// Particles a second; 0 or less emits nothing.
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float value) { _emissionRate = value; }
    PositionType getPositionType() const { return _positionType; }
    void setPositionType(PositionType type) { _positionType = type; }
    int getYFlip() const { return _yCoordFlipped; }

protected:
    /// Turns the live particles into geometry; nothing here.
    virtual void updateParticleQuads() {}
    /// Hands the geometry to GL; nothing here.
    virtual void uploadParticleQuads() {}
    /// Derives opacity-modifies-RGB and the blend pair from the texture's alpha kind.
    void updateBlendFunc();
    /// Spawns `count` particles (see the class comment on randomness).
    void addParticles(int count);
    /// Emission rate = total particles / life, or 0 when life is not positive.
    void updateEmissionRateFromLife();

    struct GravityMode {
        Vec2 gravity;
        float speed = 0, speedVar = 0;
        float tangentialAccel = 0, tangentialAccelVar = 0;
        float radialAccel = 0, radialAccelVar = 0;
        bool rotationIsDir = false;
    };
    struct RadiusMode {
        float startRadius = 0, startRadiusVar = 0;
        float endRadius = 0, endRadiusVar = 0;
        float rotatePerSecond = 0, rotatePerSecondVar = 0;
    };

    bool _isAutoRemoveOnFinish = false;
    std::string _plistFile;
    float _elapsed = 0;
    GravityMode _modeA;
    RadiusMode _modeB;
    ParticleData _particleData;
    std::string _configName;
    float _emitCounter = 0;
    bool _transformSystemDirty = false;
    /// Whether the last update left the geometry unmade, the system being hidden then.
    bool _quadsBehind = false;
    int _allocatedParticles = 0;
    bool _isActive = true;
    int _particleCount = 0;
    float _duration = 0;
    Vec2 _sourcePosition;
    Vec2 _posVar;
    float _life = 0, _lifeVar = 0;
    float _angle = 0, _angleVar = 0;
    Mode _emitterMode = Mode::GRAVITY;
    float _startSize = 0, _startSizeVar = 0, _endSize = 0, _endSizeVar = 0;
    Color4F _startColor{0, 0, 0, 0}, _startColorVar{0, 0, 0, 0}, _endColor{0, 0, 0, 0}, _endColorVar{0, 0, 0, 0};
    float _startSpin = 0, _startSpinVar = 0, _endSpin = 0, _endSpinVar = 0;
    float _emissionRate = 0;
    int _totalParticles = 0;
    Texture2D* _texture = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _opacityModifyRGB = false;
    int _yCoordFlipped = 1;
    PositionType _positionType = PositionType::FREE;

private:
    void readCommonKeys(const ParticlePlistReader& reader);
    void readModeKeys(const ParticlePlistReader& reader);
    void loadTexture(const ParticlePlistReader& reader, const std::string& directory);
    void emit(float dt);
    void removeDeadParticles();
    void moveGravityParticles(float dt);
    void moveRadiusParticles(float dt);
    void fadeParticles(float dt);
};

}  // namespace engine
