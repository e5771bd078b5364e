/*
 * Emits from points sampled on a PUMeshInfo surface, which build() creates and prepare() rebuilds
 * when a mesh name is set. While there is no surface, no particles are requested. For each
 * particle, initParticlePosition() runs first and records in _directionSet whether it also chose a
 * direction; initParticleDirection() falls back to the base when it did not.
 */
#include "particle3d/pu/PUMeshSurfaceEmitter.h"

#include <new>

#include "particle3d/pu/PUDynamicAttribute.h"
#include "particle3d/pu/PUParticleSystem3D.h"
#include "particle3d/pu/PUVectorHelper.h"

namespace engine {

PUMeshSurfaceEmitter* PUMeshSurfaceEmitter::create() {
    auto* emitter = new (std::nothrow) PUMeshSurfaceEmitter();
    if (emitter) {
        emitter->autorelease();
    }
    return emitter;
}

PUEmitter* PUMeshSurfaceEmitter::clone() {
    PUMeshSurfaceEmitter* copy = create();
    copyAttributesTo(copy);
    return copy;
}

void PUMeshSurfaceEmitter::copyAttributesTo(PUEmitter* emitter) {
    PUEmitter::copyAttributesTo(emitter);
    // The surface itself is not copied, so a fresh clone requests no particles until it is built
    // or prepared.
    if (auto* mesh = dynamic_cast<PUMeshSurfaceEmitter*>(emitter)) {
        mesh->_meshName = _meshName;
        mesh->_distribution = _distribution;
        mesh->_meshOrientation = _meshOrientation;
        mesh->_meshScale = _meshScale;
    }
}

void PUMeshSurfaceEmitter::setMeshName(const std::string& name, bool buildNow) {
    _meshName = name;
    if (buildNow) {
        build();
    }
}

// The distribution is handed over at construction, so a later setDistribution() takes effect only
// at the next build. Replacing the object also drops its triangles and invalidates pointers
// obtained from getMeshInfo().
void PUMeshSurfaceEmitter::build() { _meshInfo = std::make_unique<PUMeshInfo>(_distribution); }

void PUMeshSurfaceEmitter::prepare() {
    PUEmitter::prepare();
    if (!_meshName.empty()) {
        build();
    }
}

void PUMeshSurfaceEmitter::unPrepare() { PUEmitter::unPrepare(); }

std::uint16_t PUMeshSurfaceEmitter::calculateRequestedParticles(float deltaTime) {
    return _meshInfo ? PUEmitter::calculateRequestedParticles(deltaTime) : 0;
}

void PUMeshSurfaceEmitter::initParticlePosition(PUParticle3D* particle) {
    // Cleared before the early return, so a flag left by the previous particle cannot suppress the
    // base direction.
    _directionSet = false;
    if (!_meshInfo || _meshInfo->triangles.empty()) {
        return;
    }
    _triangleIndex = _meshInfo->randomTriangleIndex();
    const auto [point, normal] = _meshInfo->randomPositionAndNormal(_triangleIndex);
    // Scaling comes before rotation so that it acts along the surface's own axes rather than the
    // rotated ones.
    const Vec3 scaled(point.x * _emitterScale.x, point.y * _emitterScale.y, point.z * _emitterScale.z);
    PUParticleSystem3D* technique = getTechnique();
    const Vec3 placed =
        getDerivedPosition() + (technique ? PUVectorHelper::rotate(technique->getDerivedOrientation(), scaled) : scaled);
    if (_autoDirection) {
        // A zero normal offers no direction, so the flag stays false and the base picks one.
        if (!(normal == Vec3())) {
            particle->position = placed;
            const float angle = PUDynamicAttributeEvaluator::evaluate(_angle, techniqueAge(), 0.0f);
            particle->direction = angle == 0.0f ? normal : PUVectorHelper::randomDeviation(normal, angle, _upVector);
            particle->initialDirection = particle->direction;
            _directionSet = true;
        }
    } else {
        particle->position = placed;
    }
    particle->initialPosition = particle->position;
}

void PUMeshSurfaceEmitter::initParticleDirection(PUParticle3D* particle) {
    if (!_directionSet) {
        PUEmitter::initParticleDirection(particle);
    }
}

}  // namespace engine
