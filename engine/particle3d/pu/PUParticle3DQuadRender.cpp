/*
 * Rebuilds the vertices and indices of the quads on the CPU for each draw. render takes right, up
 * and backward axes from the camera or from the type's common vectors, adjusts them per particle
 * for the types that follow the particle, and lays four corners around the particle's position.
 * determineUVCoords picks the texture cell beforehand, and submit of the base class uploads the
 * result.
 */
#include "particle3d/pu/PUParticle3DQuadRender.h"

#include <array>
#include <cmath>
#include <new>

#include "base/Log.h"
#include "math/Mat4.h"
#include "math/Quaternion.h"
#include "particle3d/pu/PUParticle3D.h"
#include "particle3d/pu/PUParticleSystem3D.h"
#include "particle3d/pu/PUVectorHelper.h"
#include "renderer/GLFunctions.h"
#include "scene/Camera.h"

namespace engine {
namespace {
namespace pu_quad_render {

// Indexed by Origin, so the order must match that enum. The offset moves the quad, not the
// particle: TopLeft is {1, -1}, half a width right and half a height down, which puts the particle
// on the quad's top left corner.
constexpr std::array<Vec2, 9> kOriginOffsets{{{1, -1}, {0, -1}, {-1, -1}, {1, 0}, {0, 0}, {-1, 0}, {1, 1}, {0, 1}, {-1, 1}}};

Vec3 cross(const Vec3& a, const Vec3& b) {
    Vec3 result;
    Vec3::cross(a, b, &result);
    return result;
}

/// Normalised, or zero for a zero vector.
Vec3 unit(const Vec3& v) { return v.lengthSquared() > 0.0f ? v.getNormalized() : Vec3(); }

struct Axes {
    Vec3 right;
    Vec3 up;
    Vec3 backward;
};

}  // namespace pu_quad_render
}  // namespace

using pu_quad_render::cross;
using pu_quad_render::unit;

// With auto-rotation off, PUParticleSystem3D::processMotion may turn the particles around a parent
// system that keeps its particles local.
PUParticle3DQuadRender::PUParticle3DQuadRender() { _autoRotate = false; }

PUParticle3DQuadRender* PUParticle3DQuadRender::create(const std::string& texFile) {
    auto* render = new (std::nothrow) PUParticle3DQuadRender();
    if (!render) {
        return nullptr;
    }
    render->initRender(texFile);
    render->autorelease();
    return render;
}

PURender* PUParticle3DQuadRender::clone() {
    PUParticle3DQuadRender* copy = create(_texFile);
    if (copy) {
        copyAttributesTo(copy);
    }
    return copy;
}

void PUParticle3DQuadRender::copyAttributesTo(PUParticle3DQuadRender* render) const {
    PURender::copyAttributesTo(render);
    render->_type = _type;
    render->_origin = _origin;
    render->_rotateType = _rotateType;
    render->_commonDirection = _commonDirection;
    render->_commonUpVector = _commonUpVector;
    render->_textureCoordsRows = _textureCoordsRows;
    render->_textureCoordsColumns = _textureCoordsColumns;
    render->_textureCoordsRowStep = _textureCoordsRowStep;
    render->_textureCoordsColumnStep = _textureCoordsColumnStep;
}

void PUParticle3DQuadRender::setType(Type type) {
    _type = type;
    if (_drawStateBlock) {
        // Perpendicular quads do not turn to the camera and can be seen from behind, so culling
        // goes off for them.
        _drawStateBlock->setCullFace(type != Type::PerpendicularCommon && type != Type::PerpendicularSelf);
    }
}

void PUParticle3DQuadRender::setTextureCoordsRows(std::uint16_t rows) {
    _textureCoordsRows = rows;
    // A count of 0 leaves a step of 1, the whole texture, instead of dividing by zero.
    _textureCoordsRowStep = rows ? 1.0f / rows : 1.0f;
}

void PUParticle3DQuadRender::setTextureCoordsColumns(std::uint16_t columns) {
    _textureCoordsColumns = columns;
    _textureCoordsColumnStep = columns ? 1.0f / columns : 1.0f;
}

Vec2 PUParticle3DQuadRender::getOriginOffset() const {
    return pu_quad_render::kOriginOffsets[static_cast<std::size_t>(_origin)];
}

void PUParticle3DQuadRender::determineUVCoords(PUParticle3D* particle) const {
    if (_textureCoordsRows == 1 && _textureCoordsColumns == 1) {
        return;
    }
    const unsigned index = particle->texCoordIndex;
    const unsigned row = _textureCoordsColumns ? index / _textureCoordsColumns : 0u;
    const unsigned column = index - _textureCoordsColumns * row;
    // Cell 0 lies in the row with the highest v, hence the flip. In a 4 by 4 grid, index 5 is row
    // 1, column 1, flipped to row 2, giving the corners (0.25, 0.5) and (0.5, 0.75).
    const auto flippedRow = static_cast<std::uint16_t>(_textureCoordsRows - 1 - row);
    particle->texCoordLow = Vec2(column * _textureCoordsColumnStep, flippedRow * _textureCoordsRowStep);
    particle->texCoordHigh = particle->texCoordLow + Vec2(_textureCoordsColumnStep, _textureCoordsRowStep);
}

void PUParticle3DQuadRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) {
    Particle3DPool& pool = system->getParticlePool();
    if (!_isVisible || pool.activeCount() == 0) {
        return;
    }
    if (!ensureBuffers(pool.size(), 4, 6)) {  // the quota may have changed since the pool was made
        return;
    }
    unsigned live = pool.activeCount();
    const unsigned capacity = std::min(_vertexCapacity / 4, _indexCapacity / 6);
    if (live > capacity) {
        if (!_overflowLogged) {
            log("particle billboards: %u live particles, drawing the first %u (buffer capacity)", live, capacity);
            _overflowLogged = true;
        }
        live = capacity;
    }
    _vertices.resize(live * 4);
    _indices.resize(live * 6);

    // Columns 0, 1 and 2 of the camera's world matrix are its right, up and backward directions;
    // without a visiting camera the world axes are used.
    pu_quad_render::Axes common{Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
    if (Camera* camera = Camera::getVisitingCamera()) {
        const Mat4 m = camera->getNodeToWorldTransform();
        common = {Vec3(m.m[0], m.m[1], m.m[2]), Vec3(m.m[4], m.m[5], m.m[6]), Vec3(m.m[8], m.m[9], m.m[10])};
    }
    // When the two vectors of a cross product are parallel, unit returns zero, so the quad
    // collapses to a line instead of getting invalid corners.
    if (_type == Type::OrientedCommon) {
        common.up = unit(_commonDirection);
        common.right = unit(cross(common.up, common.backward));
    } else if (_type == Type::PerpendicularCommon) {
        common.up = unit(_commonUpVector);
        common.right = unit(cross(common.up, _commonDirection));
        common.backward = _commonDirection;
    }
    const Vec2 origin = getOriginOffset();

    unsigned n = 0;
    unsigned k = 0;
    for (Particle3D* base : pool.activeParticles()) {
        if (n / 4 >= live) {
            break;
        }
        auto* particle = static_cast<PUParticle3D*>(base);
        determineUVCoords(particle);
        pu_quad_render::Axes axes = common;
        // Right is built from the common up vector, then up is rebuilt from right and the
        // direction, so the three stay perpendicular even when the direction leans towards the
        // common up vector.
        if (_type == Type::PerpendicularSelf) {
            const Vec3 d = unit(particle->direction);
            axes.right = unit(cross(_commonUpVector, d));
            axes.up = unit(cross(d, axes.right));
            axes.backward = d;
        } else if (_type == Type::OrientedShape) {
            // For this type the x, y and z of the orientation are read as the up direction, not as
            // a rotation.
            axes.up = unit(Vec3(particle->orientation.x, particle->orientation.y, particle->orientation.z));
            axes.right = unit(cross(axes.up, axes.backward));
        } else if (_type == Type::OrientedSelf) {
            axes.up = unit(particle->direction);
            axes.right = unit(cross(particle->direction, axes.backward));
        }
        const Vec3 hw = axes.right * (particle->width * 0.5f);
        const Vec3 hh = axes.up * (particle->height * 0.5f);
        const Vec3 offset = hw * origin.x + hh * origin.y;
        const std::array<Vec3, 4> corners{-hw - hh, hw - hh, -hw + hh, hw + hh};
        const Vec2& low = particle->texCoordLow;
        const Vec2& high = particle->texCoordHigh;
        std::array<Vec2, 4> uvs{Vec2(low.x, low.y), Vec2(high.x, low.y), Vec2(low.x, high.y), Vec2(high.x, high.y)};
        std::array<Vec3, 4> positions;
        // Vertex mode turns corners and origin offset together, so the quad swings about the
        // particle's position. The other mode leaves the corners still and turns the texture
        // coordinates about the cell's centre, where a corner may sample outside its cell.
        if (_rotateType == RotateType::Vertex) {
            Quaternion rotation;
            Quaternion::createFromAxisAngle(axes.backward, -particle->planeRotation, &rotation);
            for (std::size_t i = 0; i < 4; ++i) {
                positions[i] = particle->position + PUVectorHelper::rotate(rotation, corners[i] + offset);
            }
        } else {
            const float a = particle->planeRotation;
            const float c = std::cos(a);
            const float s = std::sin(a);
            const Vec2 centre((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f);
            for (std::size_t i = 0; i < 4; ++i) {
                positions[i] = particle->position + corners[i] + offset;
                const Vec2 d = uvs[i] - centre;
                uvs[i] = Vec2(centre.x + c * d.x + s * d.y, centre.y - s * d.x + c * d.y);
            }
        }
        for (std::size_t i = 0; i < 4; ++i) {
            _vertices[n + i] = PUParticle3DVertex{positions[i], Tex2F{uvs[i].x, uvs[i].y}, particle->color};
        }
        // The corners are bottom left, bottom right, top left, top right, and both triangles run
        // counter-clockwise seen from the backward side, as back-face culling needs. With 16,384
        // quads the last vertex is 65,535, the highest a 16-bit index can name.
        const std::array<unsigned, 6> order{0, 1, 3, 0, 3, 2};
        for (std::size_t i = 0; i < 6; ++i) {
            _indices[k + i] = static_cast<std::uint16_t>(n + order[i]);
        }
        n += 4;
        k += 6;
    }
    _vertices.resize(n);
    _indices.resize(k);
    submit(renderer, transform, system->getBlendFunc(), _vertices.size(), _indices.size());
}

}  // namespace engine
