/*
 * Draws each live particle as a textured box of 8 shared vertices and 36 indices. render rebuilds
 * the vertices from the active particles on each call, while the index pattern is built once with
 * the buffers, since it depends only on a box's slot. Boxes are packed from slot 0, so submitting
 * the first 36 indices per live box covers them all.
 */
#include "particle3d/pu/PUParticle3DBoxRender.h"

#include <array>
#include <new>

#include "base/Log.h"
#include "math/Mat4.h"
#include "particle3d/pu/PUParticle3D.h"
#include "particle3d/pu/PUParticleSystem3D.h"
#include "particle3d/pu/PUVectorHelper.h"
#include "scene/Camera.h"

namespace engine {
namespace {
namespace pu_box_render {

struct Corner {
    // Multiplied by the half sizes: the corner (1, -1, 1) of a box with half sizes (2, 3, 4) lies
    // at (2, -3, 4) from the particle's position.
    float x, y, z;  // signs of the half sizes
    float u, v;
};

constexpr std::array<Corner, 8> kCorners{{{-1, -1, 1, 0.0f, 0.75f},
                                          {1, -1, 1, 0.0f, 0.25f},
                                          {1, 1, 1, 0.5f, 0.25f},
                                          {-1, 1, 1, 0.5f, 0.75f},
                                          {1, -1, -1, 0.0f, 0.0f},
                                          {-1, -1, -1, 0.0f, 1.0f},
                                          {-1, 1, -1, 0.5f, 1.0f},
                                          {1, 1, -1, 0.5f, 0.0f}}};

// Two triangles for each of the six faces, as indices into kCorners; reordering the corners means
// rewriting this table.
constexpr std::array<std::uint16_t, 36> kTriangles{0, 2, 3, 0, 1, 2, 1, 7, 2, 1, 4, 7, 4, 6, 7, 4, 5, 6,
                                                   5, 3, 6, 5, 0, 3, 3, 7, 6, 3, 2, 7, 5, 1, 0, 5, 4, 1};

// A 16-bit index reaches 65536 vertices, which at 8 per box allows 8192 boxes.
constexpr unsigned kMaxBoxes = 65536 / 8;

}  // namespace pu_box_render
}  // namespace

PUParticle3DBoxRender* PUParticle3DBoxRender::create(const std::string& texFile) {
    auto* render = new (std::nothrow) PUParticle3DBoxRender();
    if (!render) {
        return nullptr;
    }
    render->initRender(texFile);
    render->autorelease();
    return render;
}

PURender* PUParticle3DBoxRender::clone() {
    PUParticle3DBoxRender* copy = create(_texFile);
    if (copy) {
        Particle3DRender::copyAttributesTo(copy);
        copy->setRenderType(getRenderType());
    }
    return copy;
}

// Shifts the pattern by 8 vertices per slot: in slot 2 the triangle 0, 2, 3 becomes 16, 18, 19.
// The last permitted slot, 8191, ends at vertex 65535, so the cast loses nothing as long as count
// stays within kMaxBoxes.
void PUParticle3DBoxRender::buildIndices(unsigned count) {
    _indices.resize(static_cast<std::size_t>(count) * 36);
    for (unsigned slot = 0; slot < count; ++slot) {
        for (std::size_t i = 0; i < 36; ++i) {
            _indices[slot * 36 + i] = static_cast<std::uint16_t>(slot * 8 + pu_box_render::kTriangles[i]);
        }
    }
}

void PUParticle3DBoxRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) {
    Particle3DPool& pool = system->getParticlePool();
    if (!_isVisible || pool.activeCount() == 0) {
        return;
    }
    Vec3 backward(0.0f, 0.0f, 1.0f);
    if (Camera* camera = Camera::getVisitingCamera()) {
        const Mat4 m = camera->getNodeToWorldTransform();
        // The third column of the camera's world matrix is its local z axis in world space;
        // without a visiting camera the world z axis stands in.
        backward = Vec3(m.m[8], m.m[9], m.m[10]);
    }
    // The pool, not the quota: a quota changed since the pool was made changes nothing.
    const unsigned quota = std::min(pool.size(), pu_box_render::kMaxBoxes);
    if (!_vertexBuffer) {
        if (!ensureBuffers(quota, 8, 36)) {
            return;
        }
        buildIndices(quota);
    }
    unsigned live = pool.activeCount();
    if (live > quota) {
        // Logged once per renderer, as the excess may last for many frames.
        if (!_overflowLogged) {
            log("particle boxes: %u live particles, drawing the first %u", live, quota);
            _overflowLogged = true;
        }
        live = quota;
    }
    _vertices.resize(static_cast<std::size_t>(live) * 8);
    unsigned j = 0;
    for (Particle3D* base : pool.activeParticles()) {
        if (j == live) {
            break;
        }
        auto* particle = static_cast<PUParticle3D*>(base);
        Quaternion turn;
        Quaternion::createFromAxisAngle(backward, particle->planeRotation, &turn);
        const Vec3 half(particle->width * 0.5f, particle->height * 0.5f, particle->depth * 0.5f);
        for (std::size_t k = 0; k < 8; ++k) {
            const auto& corner = pu_box_render::kCorners[k];
            // Plane rotation turns the texture coordinates, not the corners, so the box itself
            // stays aligned to the axes. An angle of zero skips the rotation and uses the table's
            // values unchanged.
            const Vec3 uv = particle->planeRotation == 0.0f ? Vec3(corner.u, corner.v, 0.0f)
                                                            : PUVectorHelper::rotate(turn, Vec3(corner.u, corner.v, 0.0f));
            _vertices[j * 8 + k] = PUParticle3DVertex{
                particle->position + Vec3(corner.x * half.x, corner.y * half.y, corner.z * half.z), Tex2F{uv.x, uv.y},
                particle->color};
        }
        ++j;
    }
    submit(renderer, transform, system->getBlendFunc(), _vertices.size(), static_cast<std::size_t>(live) * 36);
}

}  // namespace engine
