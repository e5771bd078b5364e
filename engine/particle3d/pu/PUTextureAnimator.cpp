/*
 * Moves particles through a range of atlas cells on one of two clocks. With a time step set,
 * preUpdateAffector() runs a shared clock and raises _nextFrame, which updatePUAffector() then
 * reads for the particles, so it has to run first. Without one, initParticleForEmission() derives
 * a step from the particle's life and updatePUAffector() counts that particle's own time. Both
 * ways end in determineNextTextureCoords().
 */
#include "particle3d/pu/PUTextureAnimator.h"

#include <cstdlib>
#include <new>

#include "base/RandomHelper.h"
#include "particle3d/pu/PUDynamicAttribute.h"
#include "particle3d/pu/PUParticle3D.h"

namespace engine {

PUTextureAnimator* PUTextureAnimator::create() {
    auto* affector = new (std::nothrow) PUTextureAnimator();
    if (affector) {
        affector->autorelease();
    }
    return affector;
}

void PUTextureAnimator::setAnimationTimeStep(float seconds) {
    _animationTimeStep = seconds;
    _animationTimeStepSet = true;
}

// An up-and-down range of one cell must be caught here: turning round at its end would step below
// the start, and from cell 0 wrap to 65535. A loop over one cell simply stays on it.
bool PUTextureAnimator::singleCell() const {
    return _textureCoordsEnd < _textureCoordsStart ||
           (_textureAnimationType == TextureAnimationType::UpDown && _textureCoordsEnd == _textureCoordsStart);
}

// The end must not lie below the start; both callers rule that out with singleCell(). With cells 2
// to 5 the span is 3.999, so u = 0.5 gives 3.9995, cut to cell 3, and even u = 1 gives 5.999,
// still cell 5.
std::uint16_t PUTextureAnimator::randomCell() const {
    const float u = static_cast<float>(RandomHelper::next()) * (1.0f / 4294967296.0f);
    const float start = _textureCoordsStart;
    const float end = _textureCoordsEnd;
    return static_cast<std::uint16_t>(start + (end + 0.999f - start) * u);
}

void PUTextureAnimator::initParticleForEmission(PUParticle3D* particle) {
    if (singleCell()) {
        particle->texCoordIndex = _textureCoordsStart;
        particle->texAnimStep = particle->timeToLive;
        return;
    }
    particle->texCoordIndex = _startRandom ? randomCell() : _textureCoordsStart;
    if (_animationTimeStepSet) {
        return;
    }
    const int cells = static_cast<int>(_textureCoordsEnd) - static_cast<int>(_textureCoordsStart);
    switch (_textureAnimationType) {
    case TextureAnimationType::Loop:
        // One pass per life: cells 0 to 3 and a life of 8 seconds give 8 / 4 = 2 seconds per cell.
        particle->texAnimStep = particle->timeToLive / static_cast<float>(cells + 1);
        break;
    case TextureAnimationType::UpDown:
        // There and back shows the far cell once: 0, 1, 2, 3, 2, 1, 0 is 2 * 3 + 1 = 7 steps.
        particle->texAnimStep = particle->timeToLive / static_cast<float>(2 * cells + 1);
        break;
    case TextureAnimationType::Random:
        // The step is the whole life, so the cell drawn at emission is kept throughout it.
        particle->texAnimStep = particle->timeToLive;
        break;
    }
}

void PUTextureAnimator::preUpdateAffector(float deltaTime) {
    if (!_animationTimeStepSet) {
        return;
    }
    _nextFrame = false;
    _animationTimeStepCount += deltaTime;
    // At most one step per call; the rest is carried over. With a step of 0.1 and a delta of 0.25,
    // 0.15 stays in the count for the next call.
    if (_animationTimeStepCount > _animationTimeStep) {
        _animationTimeStepCount -= _animationTimeStep;
        _nextFrame = true;
    }
}

void PUTextureAnimator::updatePUAffector(PUParticle3D* particle, float deltaTime) {
    if (_animationTimeStepSet) {
        if (_nextFrame) {
            determineNextTextureCoords(particle);
        }
        return;
    }
    particle->texAnimElapsed += deltaTime;
    if (particle->texAnimElapsed > particle->texAnimStep) {
        particle->texAnimElapsed -= particle->texAnimStep;
        determineNextTextureCoords(particle);
    }
}

void PUTextureAnimator::determineNextTextureCoords(PUParticle3D* particle) {
    if (singleCell()) {
        particle->texCoordIndex = _textureCoordsStart;
        return;
    }
    std::uint16_t& cell = particle->texCoordIndex;
    switch (_textureAnimationType) {
    case TextureAnimationType::Loop:
        cell = cell < _textureCoordsEnd ? static_cast<std::uint16_t>(cell + 1) : _textureCoordsStart;
        break;
    case TextureAnimationType::UpDown:
        if (particle->texAnimForward) {
            if (cell < _textureCoordsEnd) {
                ++cell;
            } else {
                // Turns round and moves in the same step, so an end cell is not shown twice in a
                // row.
                --cell;
                particle->texAnimForward = false;
            }
        } else if (cell > _textureCoordsStart) {
            --cell;
        } else {
            ++cell;
            particle->texAnimForward = true;
        }
        break;
    case TextureAnimationType::Random:
        cell = randomCell();
        break;
    }
}

// The running count and _nextFrame are left out, so the target keeps its own place in the shared
// clock.
void PUTextureAnimator::copyAttributesTo(PUAffector* affector) {
    PUAffector::copyAttributesTo(affector);
    if (auto* animator = dynamic_cast<PUTextureAnimator*>(affector)) {
        animator->_animationTimeStep = _animationTimeStep;
        animator->_animationTimeStepSet = _animationTimeStepSet;
        animator->_textureAnimationType = _textureAnimationType;
        animator->_textureCoordsStart = _textureCoordsStart;
        animator->_textureCoordsEnd = _textureCoordsEnd;
        animator->_startRandom = _startRandom;
    }
}

}  // namespace engine
