/*
 * Builds a vertex list covering part of a sprite and draws it through a custom command. Shapes are
 * worked out in a unit square with (0, 0) at the sprite's bottom left and (1, 1) at its top right,
 * and setVertexAt maps each point to a position and a texture coordinate taken from the sprite's
 * quad. setPercentage starts a rebuild through updateRadial or updateBar. Both judge from the size
 * of _vertices whether the fixed points are already written, so a change of type or direction has
 * to empty the list. While it is empty, nothing is queued.
 */
#include "2d/ProgressTimer.h"

#include <algorithm>
#include <limits>

#include "2d/Sprite.h"
#include "base/Ref.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/ClientArrayDraw.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

namespace engine {

namespace {
namespace progress_timer {

// Corners of the unit square packed two bits each: clockwise from the top right.
constexpr unsigned int kCornerBits = 0x4B;
constexpr float kFullTurn = 6.2831855f;

Vec2 positionOf(const V3F_C4B_T2F& vertex) { return Vec2(vertex.vertices.x, vertex.vertices.y); }
Vec2 texCoordOf(const V3F_C4B_T2F& vertex) { return Vec2(vertex.texCoords.u, vertex.texCoords.v); }

}  // namespace progress_timer
}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite)
{
    return createWithInitializer<ProgressTimer>([sprite](ProgressTimer* t) { return t->initWithSprite(sprite); });
}

ProgressTimer::~ProgressTimer()
{
    // Gives up the reference taken in setSprite.
    if (_sprite) _sprite->release();
}

bool ProgressTimer::initWithSprite(Sprite* sprite)
{
    if (!sprite) return false;
    setPercentage(0.0f);
    // Emptied before setSprite, which would otherwise rebuild the geometry at once.
    _vertices.clear();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _type = Type::RADIAL;
    _reverseDirection = false;
    setMidpoint(Vec2(0.5f, 0.5f));
    setBarChangeRate(Vec2(1, 1));
    setSprite(sprite);
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(kShaderPositionTextureColor));
    return true;
}

void ProgressTimer::setPercentage(float percentage)
{
    // The raw argument is compared with the stored, clamped value, so passing 150 at 100 percent
    // rebuilds the same full shape.
    if (percentage == _percentage) return;
    _percentage = std::clamp(percentage, 0.0f, 100.0f);
    updateProgress();
}

void ProgressTimer::setMidpoint(const Vec2& point)
{
    // radialHit counts on the midpoint lying inside the unit square or on its border.
    _midpoint = Vec2(std::clamp(point.x, 0.0f, 1.0f), std::clamp(point.y, 0.0f, 1.0f));
}

void ProgressTimer::setSprite(Sprite* sprite)
{
    if (sprite == _sprite) return;
    assignRetained(_sprite, sprite);
    if (_sprite) setContentSize(_sprite->getContentSize());
    // An empty list stays empty, so a new sprite alone does not make the timer appear. Clearing an
    // existing one forces the rebuild to rewrite the fixed points for the new sprite.
    if (!_vertices.empty()) {
        _vertices.clear();
        updateProgress();
    }
}

void ProgressTimer::setType(Type type)
{
    if (type == _type) return;
    // The size alone would not reveal the change: a plain bar has 4 vertices, and so has a radial
    // fan that has passed one corner.
    _vertices.clear();
    _type = type;
}

void ProgressTimer::setReverseDirection(bool reverse)
{
    if (reverse == _reverseDirection) return;
    // A plain bar has 4 vertices and a reversed one 8, and updateBar allocates only when the list
    // is empty. For radial the corners are passed in the opposite order.
    _vertices.clear();
    _reverseDirection = reverse;
}

void ProgressTimer::setColor(const Color3B& color)
{
    // The sprite holds the colour and opacity, so without one the new value is dropped.
    if (!_sprite) return;
    _sprite->setColor(color);
    updateColor();
}

const Color3B& ProgressTimer::getColor() const { return _sprite ? _sprite->getColor() : Node::getColor(); }

void ProgressTimer::setOpacity(std::uint8_t opacity)
{
    if (!_sprite) return;
    _sprite->setOpacity(opacity);
    updateColor();
}

std::uint8_t ProgressTimer::getOpacity() const { return _sprite ? _sprite->getOpacity() : Node::getOpacity(); }

void ProgressTimer::updateColor()
{
    if (!_sprite || _vertices.empty()) return;
    // Only the top left corner is read, so the whole shape gets one colour even if the quad's
    // corners differ.
    const Color4B color = _sprite->getQuad().tl.colors;
    for (V2F_C4B_T2F& vertex : _vertices) vertex.colors = color;
}

Vec2 ProgressTimer::vertexFromAlphaPoint(const Vec2& alpha) const
{
    if (!_sprite) return Vec2::ZERO;
    const V3F_C4B_T2F_Quad quad = _sprite->getQuad();
    const Vec2 min = progress_timer::positionOf(quad.bl);
    const Vec2 max = progress_timer::positionOf(quad.tr);
    // Interpolates each axis between the bottom left and top right corners: on a quad from (0, 0)
    // to (200, 100), alpha (0.25, 0.5) gives (50, 50).
    return Vec2(min.x * (1 - alpha.x) + max.x * alpha.x, min.y * (1 - alpha.y) + max.y * alpha.y);
}

Vec2 ProgressTimer::textureCoordFromAlphaPoint(const Vec2& alpha) const
{
    if (!_sprite) return Vec2::ZERO;
    // A rotated frame lies on its side in the texture, so moving along the sprite's x changes v
    // instead of u.
    const Vec2 a = _sprite->isTextureRectRotated() ? Vec2(alpha.y, alpha.x) : alpha;
    const V3F_C4B_T2F_Quad quad = _sprite->getQuad();
    const Vec2 min = progress_timer::texCoordOf(quad.bl);
    const Vec2 max = progress_timer::texCoordOf(quad.tr);
    return Vec2(min.x * (1 - a.x) + max.x * a.x, min.y * (1 - a.y) + max.y * a.y);
}

// Unpacks a corner, with x in the higher bit of each pair. Indices 0 to 3 give (1, 1), (1, 0), (0,
// 0), (0, 1); reversed, the pairs are read from the top down, giving (0, 1), (0, 0), (1, 0), (1,
// 1).
Vec2 ProgressTimer::boundaryTexCoord(int index) const
{
    if (index < 0 || index > 3) return Vec2::ZERO;
    using progress_timer::kCornerBits;
    const int xBit = _reverseDirection ? 7 - 2 * index : 2 * index + 1;
    const int yBit = _reverseDirection ? 6 - 2 * index : 2 * index;
    return Vec2(float((kCornerBits >> xBit) & 1u), float((kCornerBits >> yBit) & 1u));
}

void ProgressTimer::setVertexAt(std::size_t index, const Vec2& alpha)
{
    V2F_C4B_T2F& vertex = _vertices[index];
    vertex.vertices = vertexFromAlphaPoint(alpha);
    const Vec2 texCoord = textureCoordFromAlphaPoint(alpha);
    vertex.texCoords = Tex2F{texCoord.x, texCoord.y};
}

void ProgressTimer::updateProgress()
{
    if (_type == Type::RADIAL) {
        updateRadial();
    } else if (_type == Type::BAR) {
        updateBar();
    }
}

// Where the sweep line from the midpoint through `sweep` leaves the unit square, and the index
// of the edge it crosses (0 and 4 are the two halves of the top edge).
bool ProgressTimer::radialHit(const Vec2& top, const Vec2& sweep, float alpha, Vec2* hit, int* index) const
{
    // At both ends the sweep points straight up, so an intersection could not tell empty from
    // full. Index 0 gives a fan without area, index 4 one that passes all four corners.
    if (alpha == 0.0f || alpha == 1.0f) {
        *hit = top;
        *index = alpha == 0.0f ? 0 : 4;
        return true;
    }
    float minT = std::numeric_limits<float>::max();
    // The top edge runs from the first corner (top right, or top left when reversed) to the
    // other; the share of it up to the midpoint's x.
    const float split = _reverseDirection ? _midpoint.x : 1 - _midpoint.x;
    int atMidpoint = -1;
    for (int i = 0; i <= 4; ++i) {
        // Edge i joins corner i to the one before it; the modulo makes 0 and 4 the same top edge,
        // which is then cut at the midpoint's x.
        Vec2 a = boundaryTexCoord(i % 4);
        Vec2 b = boundaryTexCoord((i + 3) % 4);
        if (i == 0) b = a + (b - a) * split;
        if (i == 4) a = a + (b - a) * split;
        float s = 0, t = 0;
        if (!Vec2::isLineIntersect(a, b, _midpoint, sweep, &s, &t)) continue;
        // Both halves lie on one line, so s decides which of them is hit. The other edges need no
        // such test, because from inside the square the nearest border line ahead is the one where
        // the sweep leaves.
        if ((i == 0 || i == 4) && (s < 0 || s > 1)) continue;
        // A border through a midpoint on it meets the sweep at the midpoint; it counts only
        // when the sweep leaves the square nowhere ahead.
        if (t == 0 && atMidpoint < 0) atMidpoint = i;
        // A negative t lies behind the midpoint, on the far side of the sweep.
        if (t > 0 && t < minT) {
            minT = t;
            *index = i;
        }
    }
    if (minT == std::numeric_limits<float>::max() && atMidpoint >= 0) {
        minT = 0;
        *index = atMidpoint;
    }
    *hit = _midpoint + (sweep - _midpoint) * minT;
    return true;
}

void ProgressTimer::updateRadial()
{
    // 1-3. The sweep direction.
    if (!_sprite) return;
    const float alpha = _percentage / 100.0f;
    // rotateByAngle turns counterclockwise, so the clockwise sweep uses the remaining share: 25
    // percent becomes three quarters of a turn counterclockwise, which points right.
    const float angle = progress_timer::kFullTurn * (_reverseDirection ? alpha : 1 - alpha);
    const Vec2 top(_midpoint.x, 1.0f);
    const Vec2 sweep = top.rotateByAngle(_midpoint, angle);
    // 4. Where it leaves the square.
    Vec2 hit;
    int index = 0;
    radialHit(top, sweep, alpha, &hit, &index);
    // 5. Vertex storage.
    const std::size_t needed = std::size_t(index + 3);
    bool setAll = false;
    // An equal size means the same corners have been passed, so they can stay as they are.
    if (_vertices.size() != needed) {
        _vertices.assign(needed, V2F_C4B_T2F{});
        setAll = true;
    }
    // 6. Colours.
    updateColor();
    // 7. Midpoint and top (the midpoint may have moved since), then the corners passed.
    setVertexAt(0, _midpoint);
    setVertexAt(1, top);
    if (setAll) {
        for (int i = 0; i < index; ++i) setVertexAt(std::size_t(i + 2), boundaryTexCoord(i));
    }
    // 8. The hit point closes the fan.
    setVertexAt(_vertices.size() - 1, hit);
}

void ProgressTimer::updateBar()
{
    if (!_sprite) return;
    // 2-3. The extent around the midpoint.
    const float alpha = _percentage / 100.0f;
    // Half the extent per axis: a rate of 0 gives 0.5, the full side, and a rate of 1 gives half
    // of alpha.
    const Vec2 offset = Vec2((1 - _barChangeRate.x) + alpha * _barChangeRate.x,
                             (1 - _barChangeRate.y) + alpha * _barChangeRate.y) * 0.5f;
    Vec2 min = _midpoint - offset;
    Vec2 max = _midpoint + offset;
    // 4. Shifted back inside the unit square.
    for (float* axis : {&min.x, &min.y}) {
        float* high = axis == &min.x ? &max.x : &max.y;
        if (*axis < 0) {
            *high += -*axis;
            *axis = 0;
        }
        if (*high > 1) {
            *axis -= *high - 1;
            *high = 1;
        }
    }
    if (!_reverseDirection) {
        // 5. One strip over the extent.
        if (_vertices.empty()) _vertices.assign(4, V2F_C4B_T2F{});
        // Left pair, then right pair, top before bottom: the order a triangle strip needs to fill
        // the rectangle.
        setVertexAt(0, Vec2(min.x, max.y));
        setVertexAt(1, Vec2(min.x, min.y));
        setVertexAt(2, Vec2(max.x, max.y));
        setVertexAt(3, Vec2(max.x, min.y));
    } else {
        // 6. Two strips around the extent.
        if (_vertices.empty()) {
            // The outer edges do not depend on the percentage, so they are written only when the
            // list is created.
            _vertices.assign(8, V2F_C4B_T2F{});
            setVertexAt(0, Vec2(0, 1));
            setVertexAt(1, Vec2(0, 0));
            setVertexAt(6, Vec2(1, 1));
            setVertexAt(7, Vec2(1, 0));
        }
        // These pairs are the inner ends of the strips. With rate (1, 0) and 30 percent around the
        // centre, the strips cover x from 0 to 0.35 and from 0.65 to 1.
        setVertexAt(2, Vec2(min.x, max.y));
        setVertexAt(3, Vec2(min.x, min.y));
        setVertexAt(4, Vec2(max.x, max.y));
        setVertexAt(5, Vec2(max.x, min.y));
    }
    // 7. Colours.
    updateColor();
}

void ProgressTimer::draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags)
{
    if (!renderer || _vertices.empty() || !_sprite) return;
    _customCommand.init(_globalZOrder, transform, flags);
    // The function runs later, when the renderer executes the command, so the transform is
    // captured by value. The timer must still exist then, and the vertices are read at that time.
    _customCommand.func = [this, transform]() { onDraw(transform); };
    renderer->addCommand(&_customCommand);
}

void ProgressTimer::onDraw(const Mat4& transform)
{
    if (!GL::beginClientDraw(getGLProgram(), transform, _sprite->getBlendFunc())) return;
    GL::bindTexture2D(_sprite->getTexture() ? _sprite->getTexture()->getName() : 0);
    const int count = static_cast<int>(_vertices.size());
    // The primitive has to match the layout built: the fan turns around vertex 0, the midpoint.
    if (_type == Type::RADIAL) {
        GL::drawClientVertices(GL_TRIANGLE_FAN, _vertices.data(), 0, count);
    } else if (!_reverseDirection) {
        GL::drawClientVertices(GL_TRIANGLE_STRIP, _vertices.data(), 0, count);
    } else {
        // Two separate calls, because a single strip of 8 would also fill the gap between vertices
        // 2, 3 and 4, 5.
        GL::drawClientVertices(GL_TRIANGLE_STRIP, _vertices.data(), 0, count / 2);
        GL::drawClientVertices(GL_TRIANGLE_STRIP, _vertices.data(), 4, count / 2);
    }
}

}  // namespace engine
