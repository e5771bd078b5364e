/*
 * Places new particles at listed points, scaled and offset from the emitter's derived position. In
 * list order _index links the methods: calculateRequestedParticles limits the request to the
 * points left, initParticlePosition uses up one point per particle, and notifyStart rewinds for a
 * new run. In random mode _index plays no part and the base class's count is returned unchanged.
 */
#include "particle3d/pu/PUPositionEmitter.h"

#include <algorithm>
#include <new>

namespace engine {

PUPositionEmitter* PUPositionEmitter::create() {
    auto* emitter = new (std::nothrow) PUPositionEmitter();
    if (emitter) {
        emitter->autorelease();
    }
    return emitter;
}

PUEmitter* PUPositionEmitter::clone() {
    PUPositionEmitter* copy = create();
    copyAttributesTo(copy);
    return copy;
}

void PUPositionEmitter::copyAttributesTo(PUEmitter* emitter) {
    PUEmitter::copyAttributesTo(emitter);
    auto* position = dynamic_cast<PUPositionEmitter*>(emitter);
    if (position && position != this) {
        position->_randomized = _randomized;
        position->_positions = _positions;
    }
}

void PUPositionEmitter::notifyStart() {
    PUEmitter::notifyStart();
    _index = 0;
}

std::uint16_t PUPositionEmitter::calculateRequestedParticles(float deltaTime) {
    if (_positions.empty()) {
        return 0;
    }
    if (_randomized) {
        return PUEmitter::calculateRequestedParticles(deltaTime);
    }
    if (_index >= _positions.size()) {
        return 0;
    }
    const std::size_t left = _positions.size() - _index;
    // With 5 points, _index at 3 and a base count of 4, the result is 2. The minimum cannot exceed
    // the base's 16-bit count, so the cast loses nothing.
    return static_cast<std::uint16_t>(std::min<std::size_t>(PUEmitter::calculateRequestedParticles(deltaTime), left));
}

void PUPositionEmitter::initParticlePosition(PUParticle3D* particle) {
    if (_positions.empty()) {
        return;
    }
    const auto scaled = [this](const Vec3& p) { return Vec3(p.x * _emitterScale.x, p.y * _emitterScale.y, p.z * _emitterScale.z); };
    if (_randomized) {
        const auto index = static_cast<std::size_t>(randomUnit() * static_cast<float>(_positions.size() - 1));
        particle->position = getDerivedPosition() + scaled(_positions[std::min(index, _positions.size() - 1)]);
    } else if (_index < _positions.size()) {
        particle->position = getDerivedPosition() + scaled(_positions[_index]);
        ++_index;
    }
    // Also reached when the ordered list is used up, recording the position the particle already
    // had; an empty list returns earlier and leaves initialPosition alone.
    particle->initialPosition = particle->position;
}

}  // namespace engine
