#pragma once

#include <cstdint>

#include "particle3d/pu/PUAffector.h"

namespace engine {

class PUDynamicAttribute;

/// Steps particles through the cells of a texture atlas: looping, up and down, or at random. A range whose end lies below its start keeps particles on the start cell.
class PUTextureAnimator : public PUAffector {
public:
    /// A new affector with its defaults, autoreleased; null on failure.
    static PUTextureAnimator* create();
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;
    void initParticleForEmission(PUParticle3D* particle) override;
    enum class TextureAnimationType { Loop = 0, UpDown = 1, Random = 2 };
    /// A shared time per cell for all particles (instead of one animation per particle life).
    void setAnimationTimeStep(float seconds);
    void setTextureAnimationType(TextureAnimationType type) { _textureAnimationType = type; }
    void setTextureCoordsStart(std::uint16_t cell) { _textureCoordsStart = cell; }
    void setTextureCoordsEnd(std::uint16_t cell) { _textureCoordsEnd = cell; }
    void setStartRandom(bool random) { _startRandom = random; }
    /// Moves the particle to its next cell.
    void determineNextTextureCoords(PUParticle3D* particle);

private:
    std::uint16_t randomCell() const;
    bool singleCell() const;

    float _animationTimeStep = 0.0f;
    float _animationTimeStepCount = 0.0f;
    bool _startRandom = true;
    bool _animationTimeStepSet = false;
    bool _nextFrame = false;
    TextureAnimationType _textureAnimationType = TextureAnimationType::Loop;
    std::uint16_t _textureCoordsStart = 0;
    std::uint16_t _textureCoordsEnd = 0;
};

}  // namespace engine
