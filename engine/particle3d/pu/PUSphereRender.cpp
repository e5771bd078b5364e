/*
 * Draws live particles as textured spheres by transforming ready-made unit spheres on the CPU. The
 * first draw that has something to show makes the buffers, and buildBuffers() fills the vertex
 * template and the indices with one sphere per slot. Later draws rewrite _vertices from the
 * template, particle by particle, and submit as many indices as the drawn spheres need. The index
 * list can stay as it is because the sphere in slot j uses vertex block j.
 */
#include "particle3d/pu/PUSphereRender.h"

#include <cmath>
#include <new>

#include "base/Log.h"
#include "math/Mat4.h"
#include "particle3d/pu/PUParticle3D.h"
#include "particle3d/pu/PUParticleSystem3D.h"
#include "particle3d/pu/PUVectorHelper.h"
#include "scene/Camera.h"

namespace engine {

PUSphereRender* PUSphereRender::create(const std::string& texFile) {
    auto* render = new (std::nothrow) PUSphereRender();
    if (!render) {
        return nullptr;
    }
    render->initRender(texFile);
    render->autorelease();
    return render;
}

PURender* PUSphereRender::clone() {
    PUSphereRender* copy = create(_texFile);
    if (copy) {
        PURender::copyAttributesTo(copy);
        copy->_numberOfRings = _numberOfRings;
        copy->_numberOfSegments = _numberOfSegments;
    }
    return copy;
}

// c numbers the vertices across all slots and must fit 16 bits: 226 spheres of 289 vertices end at
// number 65313.
void PUSphereRender::buildBuffers(unsigned count) {
    constexpr float kPi = 3.14159265f;
    _vertexTemplate.clear();
    _indices.clear();
    std::uint16_t c = 0;
    for (unsigned slot = 0; slot < count; ++slot) {
        for (unsigned k = 0; k <= _numberOfRings; ++k) {
            const float theta = kPi / _numberOfRings * static_cast<float>(k);
            // Runs up to and including the last segment: that seam vertex lies where the first one
            // does but needs u = 1 instead of 0.
            for (unsigned l = 0; l <= _numberOfSegments; ++l) {
                const float phi = 2.0f * kPi / _numberOfSegments * static_cast<float>(l);
                _vertexTemplate.push_back(PUParticle3DVertex{
                    Vec3(std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi)),
                    Tex2F{static_cast<float>(l) / _numberOfSegments, 1.0f - static_cast<float>(k) / _numberOfRings},
                    Vec4(1.0f, 1.0f, 1.0f, 1.0f)});
                if (k != _numberOfRings) {
                    const auto s = static_cast<std::uint16_t>(_numberOfSegments);
                    // c + s + 1 is the vertex below c in the next ring. At l = 0 the first
                    // triangle, and at l = s the second, has two corners in one place and so no
                    // area; emitting them keeps the count at the 16 * 17 * 6 = 1632 of
                    // indicesPerSphere().
                    for (std::uint16_t index : {static_cast<std::uint16_t>(c + s + 1), c, static_cast<std::uint16_t>(c + s),
                                                static_cast<std::uint16_t>(c + s + 1), static_cast<std::uint16_t>(c + 1), c}) {
                        _indices.push_back(index);
                    }
                }
                ++c;
            }
        }
    }
}

void PUSphereRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) {
    Particle3DPool& pool = system->getParticlePool();
    if (!_isVisible || pool.activeCount() == 0) {
        return;
    }
    Vec3 backward(0.0f, 0.0f, 1.0f);
    if (Camera* camera = Camera::getVisitingCamera()) {
        const Mat4 m = camera->getNodeToWorldTransform();
        // Elements 8 to 10 hold the camera's local Z axis in world space; without a visiting
        // camera the world's +Z is used.
        backward = Vec3(m.m[8], m.m[9], m.m[10]);
    }
    const unsigned perSphere = verticesPerSphere();
    // The pool, not the quota: a quota changed since the pool was made changes nothing.
    const unsigned capacity = std::min(pool.size(), 65536u / perSphere);
    if (!_vertexBuffer) {
        if (!ensureBuffers(capacity, perSphere, indicesPerSphere())) {
            return;
        }
        buildBuffers(capacity);
    }
    unsigned live = pool.activeCount();
    // With 300 live particles in a pool of 300 the capacity is 226, so 74 are not drawn.
    if (live > capacity) {
        if (!_overflowLogged) {
            log("particle spheres: %u live particles, drawing the first %u (16-bit vertex numbers)", live, capacity);
            _overflowLogged = true;
        }
        live = capacity;
    }
    _vertices.resize(static_cast<std::size_t>(live) * perSphere);
    unsigned j = 0;
    for (Particle3D* base : pool.activeParticles()) {
        if (j == live) {
            break;
        }
        auto* particle = static_cast<PUParticle3D*>(base);
        Mat4 model;
        Mat4::createRotation(particle->orientation, &model);
        const float radius = particle->width * 0.5f;
        Mat4 scale;
        Mat4::createScale(radius, radius, radius, &scale);
        model = model * scale;
        // Written after the scaling, straight into the matrix, so the position itself is neither
        // scaled nor rotated.
        model.m[12] = particle->position.x;
        model.m[13] = particle->position.y;
        model.m[14] = particle->position.z;
        Quaternion turn;
        Quaternion::createFromAxisAngle(backward, particle->planeRotation, &turn);
        for (unsigned t = 0; t < perSphere; ++t) {
            const PUParticle3DVertex& source = _vertexTemplate[j * perSphere + t];
            Vec3 position;
            model.transformPoint(source.position, &position);
            // The texture turns about its origin (0, 0), not its middle, and the z it may gain is
            // dropped.
            const Vec3 uv = particle->planeRotation == 0.0f
                                ? Vec3(source.uv.u, source.uv.v, 0.0f)
                                : PUVectorHelper::rotate(turn, Vec3(source.uv.u, source.uv.v, 0.0f));
            _vertices[j * perSphere + t] = PUParticle3DVertex{position, Tex2F{uv.x, uv.y}, particle->color};
        }
        ++j;
    }
    submit(renderer, transform, system->getBlendFunc(), _vertices.size(),
           static_cast<std::size_t>(live) * indicesPerSphere());
}

}  // namespace engine
