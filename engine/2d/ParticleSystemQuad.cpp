/*
 * Turns the particles simulated by the base class into textured quads and queues them for drawing.
 * Texture coordinates are written for all slots at once, when a texture is set or the arrays grow,
 * while updateParticleQuads rewrites only positions and colours, and only for the live slots at
 * the front of _quads. draw hands those front slots to the renderer, rebuilding them first when
 * _quadsBehind is set. _quads must hold an entry for each slot the simulation can fill, so it
 * grows together with the particle arrays.
 */
#include "2d/ParticleSystemQuad.h"

#include <cmath>
#include <new>

#include "base/Log.h"
#include "base/Ref.h"
#include "base/StringUtils.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "scene/Director.h"

namespace engine {

namespace {
namespace particle_quad {

constexpr float kDegreesToRadians = 0.017453292f;

// Clamps before scaling, because converting an out-of-range float to a byte is undefined. The
// fraction is cut off, so 0.5 gives 127, and a NaN ends up as 0 because fmax returns its other
// argument.
std::uint8_t colorByte(float value) { return static_cast<std::uint8_t>(std::fmin(std::fmax(value, 0.0f), 1.0f) * 255.0f); }

void setCorner(V3F_C4B_T2F& vertex, float x, float y) { vertex.vertices = Vec3(x, y, 0.0f); }

}  // namespace particle_quad
}  // namespace

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& file)
{
    return createWithInitializer<ParticleSystemQuad>([&file](ParticleSystemQuad* s) { return s->initWithFile(file); });
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int count)
{
    return createWithInitializer<ParticleSystemQuad>(
        [count](ParticleSystemQuad* s) { return s->initWithTotalParticles(count); });
}

bool ParticleSystemQuad::initWithTotalParticles(int count)
{
    // The base initialiser runs first because allocMemory sizes the quads from _totalParticles.
    if (!ParticleSystem::initWithTotalParticles(count)) return false;
    if (!allocMemory()) return false;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(kShaderPositionTextureColorNoMVP));
    return true;
}

// Replaces every quad with a zeroed one, texture coordinates included, so these have to be written
// again afterwards. When memory runs out the list is left empty and false is returned.
bool ParticleSystemQuad::allocMemory()
{
    try {
        _quads.assign(std::size_t(_totalParticles), V3F_C4B_T2F_Quad{});
    } catch (const std::bad_alloc&) {
        log("ParticleSystemQuad: not enough memory for %d quads", _totalParticles);
        _quads.clear();
        return false;
    }
    return true;
}

std::string ParticleSystemQuad::getDescription() const
{
    return StringUtils::format("<ParticleSystemQuad | Tag = %d, Total Particles = %d>", _tag, _totalParticles);
}

void ParticleSystemQuad::setTexture(Texture2D* texture)
{
    // A null texture is ignored and the current one stays in place.
    if (!texture) return;
    setTextureWithRect(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

void ParticleSystemQuad::setTextureWithRect(Texture2D* texture, const Rect& rect)
{
    // The base setter is skipped when both textures share a GL name; the rectangle is applied in
    // either case.
    if (!_texture || !texture || texture->getName() != _texture->getName()) ParticleSystem::setTexture(texture);
    initTexCoordsWithRect(rect);
}

void ParticleSystemQuad::updateTexCoords()
{
    if (_texture) initTexCoordsWithRect(Rect(Vec2::ZERO, _texture->getContentSize()));
}

// Converts the rectangle from points to pixels and divides by the texture's pixel size. With a
// scale factor of 2 and a 64x64 pixel texture, the rectangle (16, 0, 16, 32) becomes (32, 0, 32,
// 64), giving left 0.5, right 1, upper 0 and lower 1.
void ParticleSystemQuad::initTexCoordsWithRect(const Rect& pointRect)
{
    const float scale = _director->getContentScaleFactor();
    const Rect rect(pointRect.origin.x * scale, pointRect.origin.y * scale, pointRect.size.width * scale,
                    pointRect.size.height * scale);
    float wide = pointRect.size.width, high = pointRect.size.height;
    if (_texture) {
        wide = float(_texture->getPixelsWide());
        high = float(_texture->getPixelsHigh());
    }
    // Avoids a division by zero; the coordinates already in the quads are kept.
    if (wide <= 0 || high <= 0) return;
    const float left = rect.origin.x / wide, right = left + rect.size.width / wide;
    const float upper = rect.origin.y / high, lower = upper + rect.size.height / high;
    // Dead slots are filled too, since a particle that later takes such a slot gets only its
    // position and colour from updateParticleQuads.
    for (V3F_C4B_T2F_Quad& quad : _quads) {
        quad.tl.texCoords = Tex2F{left, upper};
        quad.tr.texCoords = Tex2F{right, upper};
        quad.bl.texCoords = Tex2F{left, lower};
        quad.br.texCoords = Tex2F{right, lower};
    }
}

void ParticleSystemQuad::updateParticleQuads()
{
    if (_particleCount <= 0) return;
    const ParticleData& p = _particleData;
    // 1. Where the system is now, for the position types that need it.
    Vec2 current;
    Mat4 worldToNode;
    // FREE particles stay where they were emitted in the world while the node moves, so the node's
    // movement since each birth has to be taken out again.
    if (_positionType == PositionType::FREE) {
        // One walk up the tree serves both directions.
        const Mat4 nodeToWorld = getNodeToWorldTransform();
        // The w of 1 makes the matrix's translation count, so this yields the node's origin in
        // world space.
        Vec4 origin(0.0f, 0.0f, 0.0f, 1.0f);
        nodeToWorld.transformVector(&origin);
        current = Vec2(origin.x, origin.y);
        worldToNode = nodeToWorld.getInversed();
    } else if (_positionType == PositionType::RELATIVE) {
        current = _position;
    }
    Vec3 currentInNode(current.x, current.y, 0);
    if (_positionType == PositionType::FREE) worldToNode.transformPoint(&currentInNode);

    for (int i = 0; i < _particleCount; ++i) {
        // 2-3. The particle's position in node space.
        Vec2 position(p.posx[i], p.posy[i]);
        if (_positionType == PositionType::FREE) {
            Vec3 origin(p.startPosX[i], p.startPosY[i], 0);
            worldToNode.transformPoint(&origin);
            // With an unrotated, unscaled node born at x 100 and now at 130, the start maps to -30
            // and the current origin to 0. The difference of 30 turns a position of 5 into -25,
            // which is still 105 in the world.
            position -= Vec2(currentInNode.x - origin.x, currentInNode.y - origin.y);
        } else if (_positionType == PositionType::RELATIVE) {
            // Here the start is compared directly with the node's own _position, so no matrix is
            // needed, and movement of ancestors carries the particles along.
            position -= Vec2(current.x - p.startPosX[i], current.y - p.startPosY[i]);
        }
        // 4. Corners, rotated clockwise by the particle's rotation.
        V3F_C4B_T2F_Quad& quad = _quads[std::size_t(i)];
        const float h = p.size[i] * 0.5f;
        // Negated because a positive angle turns counterclockwise with y up. For a rotation of 90,
        // c is 0 and s is -1, which moves the top right corner (h, h) to (h, -h).
        const float t = -p.rotation[i] * particle_quad::kDegreesToRadians;
        const float c = std::cos(t), s = std::sin(t);
        auto corner = [&](V3F_C4B_T2F& vertex, float x, float y) {
            particle_quad::setCorner(vertex, x * c - y * s + position.x, x * s + y * c + position.y);
        };
        corner(quad.bl, -h, -h);
        corner(quad.br, h, -h);
        corner(quad.tr, h, h);
        corner(quad.tl, -h, h);
        // 5. Colour, premultiplied when asked.
        const float alpha = p.colorA[i];
        // The factor is applied before colorByte clamps, so a red of 2 with alpha 0.5 still comes
        // out as 255, and a red of 1 as 127.
        const float k = _opacityModifyRGB ? alpha : 1.0f;
        using particle_quad::colorByte;
        const Color4B color(colorByte(p.colorR[i] * k), colorByte(p.colorG[i] * k), colorByte(p.colorB[i] * k),
                            colorByte(alpha));
        quad.tl.colors = quad.bl.colors = quad.tr.colors = quad.br.colors = color;
    }
}

void ParticleSystemQuad::draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags)
{
    // Returning here leaves _quadsBehind set, so the rebuild still happens at the first draw that
    // gets through.
    if (!renderer || _particleCount <= 0 || !_texture) return;
    if (_quadsBehind) {
        // Shown since its last update: the geometry of the particles as they are now.
        updateParticleQuads();
        _quadsBehind = false;
    }
    // The command is given a pointer into _quads, so the vector must not be reallocated while the
    // renderer still needs it.
    _quadCommand.init(_globalZOrder, _texture->getName(), getGLProgramState(), _blendFunc, _quads.data(),
                      _particleCount, transform, flags);
    renderer->addCommand(&_quadCommand);
}

void ParticleSystemQuad::setTotalParticles(int count)
{
    // _allocatedParticles is the room in the arrays, _totalParticles the limit in use. With room
    // for 100, going to 50 and then 80 allocates nothing, while 120 does.
    if (count > _allocatedParticles) {
        if (!_particleData.init(count)) {
            log("ParticleSystemQuad: not enough memory for %d particles", count);
            return;
        }
        // Has to be set before allocMemory, which reads it.
        _totalParticles = count;
        if (!allocMemory()) {
            // Without quads the particle arrays are of no use, so the system drops to zero
            // capacity and a later call can allocate afresh.
            _particleData.release();
            _totalParticles = _allocatedParticles = _particleCount = 0;
            return;
        }
        _allocatedParticles = count;
        _particleCount = 0;
        // allocMemory has zeroed the texture coordinates; without this each quad would sample a
        // single point of the texture.
        updateTexCoords();
    } else {
        _totalParticles = count;
    }
    // Comes after the new _totalParticles is in place, on both the growing and the non-growing
    // path.
    updateEmissionRateFromLife();
    resetSystem();
}

}  // namespace engine
