/*
 * Records where a moving head has been, oldest point first, and draws the trail as a fading strip.
 * Parallel arrays share the point index: one position and one life value falling from 1, plus two
 * outline vertices with their texture coordinates and colours. Each update fades and compacts
 * these arrays, may append the head, and refreshes the texture coordinates. Draw queues a command
 * whose callback interleaves the live part of the arrays for the GPU.
 */
#include "2d/MotionStreak.h"

#include "2d/Sprite.h"
#include "base/Ref.h"
#include "math/PolylineStrip.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/ClientArrayDraw.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/Director.h"

namespace engine {

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   const std::string& texturePath)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(texturePath);
    return create(fade, minSeg, stroke, color, texture);
}

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture)
{
    return createWithInitializer<MotionStreak>(
        [&](MotionStreak* streak) { return streak->initWithFade(fade, minSeg, stroke, color, texture); });
}

MotionStreak::~MotionStreak()
{
    if (_texture) _texture->release();
}

bool MotionStreak::initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture)
{
    // The negated test also refuses NaN, which fade <= 0 would let through.
    if (!(fade > 0)) return false;
    // The qualified call moves the node itself; the override would move the head and mark it as
    // placed.
    Node::setPosition(Vec2::ZERO);
    setAnchorPoint(Vec2::ZERO);
    setIgnoreAnchorPointForPosition(true);
    _startingPositionInitialized = false;
    _positionR = Vec2::ZERO;
    _fastMode = true;
    // The segment is stored squared so that it compares directly with distanceSquared. With minSeg
    // -1 and stroke 10 the segment is 2 and _minSeg is 4.
    const float segment = minSeg == -1.0f ? stroke / 5.0f : minSeg;
    _minSeg = segment * segment;
    _stroke = stroke;
    _fadeDelta = 1.0f / fade;
    // A fade of 0.5 gives 32 points. The arrays below are sized from this value, so it bounds the
    // indices used later; each point takes 8 colour bytes, two RGBA vertices.
    _maxPoints = static_cast<unsigned int>(fade * 60.0f) + 2;
    _nuPoints = 0;
    _pointState.assign(_maxPoints, 0.0f);
    _pointVertexes.assign(_maxPoints, Vec2::ZERO);
    _vertices.assign(std::size_t(_maxPoints) * 2, Vec2::ZERO);
    _texCoords.assign(std::size_t(_maxPoints) * 2, Tex2F{});
    _colorPointer.assign(std::size_t(_maxPoints) * 8, 0);
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(kShaderPositionTextureColor));
    setTexture(texture);
    setColor(color);
    scheduleUpdate();
    return true;
}

// The flag lets update start. Without it a first point would be laid at the origin before the head
// had been placed.
void MotionStreak::setPosition(const Vec2& position)
{
    _startingPositionInitialized = true;
    _positionR = position;
}

void MotionStreak::setPosition(float x, float y) { setPosition(Vec2(x, y)); }
// The other coordinate comes from the head, because the node's own position stays at zero.
void MotionStreak::setPositionX(float x) { setPosition(Vec2(x, _positionR.y)); }
void MotionStreak::setPositionY(float y) { setPosition(Vec2(_positionR.x, y)); }

void MotionStreak::getPosition(float* x, float* y) const
{
    if (x) *x = _positionR.x;
    if (y) *y = _positionR.y;
}

Vec3 MotionStreak::getPosition3D() const { return Vec3(_positionR.x, _positionR.y, getPositionZ()); }

void MotionStreak::setTexture(Texture2D* texture) { assignRetained(_texture, texture); }

// Fading comes before appending so that expired points free room for the head and a new point
// keeps full alpha in its first frame. Texture coordinates come last because both steps can change
// the count.
void MotionStreak::update(float delta)
{
    if (!_startingPositionInitialized) return;
    // 1. Fade and drop.
    fadePoints(delta);
    // 2. Append the head.
    appendHead();
    // 3. Slow mode rebuilds every outline.
    if (!_fastMode && _nuPoints > 0) ccVertexLineToPolygon(_pointVertexes.data(), _stroke, _vertices.data(), 0, _nuPoints);
    // 4. Texture coordinates follow the point count.
    updateTexCoords();
}

// Removes expired points by shifting survivors down in one pass, keeping their order. If point 0
// of three expires, moved is 1 and points 1 and 2 land in slots 0 and 1. Outline vertices move
// too, since fast mode does not rebuild them. Alpha is not copied but derived again from the life
// value: 0.5 gives 127.
void MotionStreak::fadePoints(float delta)
{
    const float fade = delta * _fadeDelta;
    unsigned int moved = 0;
    for (unsigned int i = 0; i < _nuPoints; ++i) {
        _pointState[i] -= fade;
        if (_pointState[i] <= 0) {
            ++moved;
            continue;
        }
        const unsigned int to = i - moved;
        if (moved > 0) {
            _pointState[to] = _pointState[i];
            _pointVertexes[to] = _pointVertexes[i];
            _vertices[to * 2] = _vertices[i * 2];
            _vertices[to * 2 + 1] = _vertices[i * 2 + 1];
            for (unsigned int c = 0; c < 3; ++c) {
                _colorPointer[to * 8 + c] = _colorPointer[i * 8 + c];
                _colorPointer[to * 8 + 4 + c] = _colorPointer[i * 8 + 4 + c];
            }
        }
        const auto alpha = static_cast<std::uint8_t>(_pointState[to] * 255.0f);
        _colorPointer[to * 8 + 3] = alpha;
        _colorPointer[to * 8 + 7] = alpha;
    }
    _nuPoints -= moved;
}

void MotionStreak::appendHead()
{
    if (_nuPoints >= _maxPoints) return;
    if (_nuPoints > 0) {
        const bool farFromNewest = _pointVertexes[_nuPoints - 1].distanceSquared(_positionR) >= _minSeg;
        // The limit on the squared distance to the second newest point is doubled, which keeps a
        // head that doubles back from being added. With _minSeg 4 and points at x = 0 and x = 2, a
        // head back at 0 passes the first test (4 >= 4) but fails this one (0 < 8).
        const bool farFromPrevious =
            _nuPoints == 1 || _pointVertexes[_nuPoints - 2].distanceSquared(_positionR) >= _minSeg * 2;
        if (!farFromNewest || !farFromPrevious) return;
    }
    const unsigned int index = _nuPoints;
    _pointVertexes[index] = _positionR;
    _pointState[index] = 1.0f;
    for (unsigned int v = 0; v < 2; ++v) {
        std::uint8_t* color = &_colorPointer[index * 8 + v * 4];
        // The colour is taken when the point is laid; fading later changes only alpha, so a new
        // node colour shows only on points added afterwards.
        color[0] = _displayedColor.r;
        color[1] = _displayedColor.g;
        color[2] = _displayedColor.b;
        color[3] = 255;
    }
    // Fast mode outlines just the new point. A lone first point has no line to follow, so its
    // outline is built together with the second one's. The count is raised only afterwards, so
    // here _nuPoints is still the new point's index.
    if (_fastMode) {
        if (_nuPoints > 1) {
            ccVertexLineToPolygon(_pointVertexes.data(), _stroke, _vertices.data(), _nuPoints, 1);
        } else if (_nuPoints == 1) {
            ccVertexLineToPolygon(_pointVertexes.data(), _stroke, _vertices.data(), 0, 2);
        }
    }
    ++_nuPoints;
}

void MotionStreak::updateTexCoords()
{
    // The coordinates depend only on index and count, so an unchanged count leaves them valid even
    // if points were replaced. Four points get 0, 0.25, 0.5 and 0.75 from the oldest to the
    // newest.
    if (_nuPoints == 0 || _nuPoints == _previousNuPoints) return;
    const float count = float(_nuPoints);
    for (unsigned int i = 0; i < _nuPoints; ++i) {
        _texCoords[i * 2] = Tex2F{0.0f, float(i) / count};
        _texCoords[i * 2 + 1] = Tex2F{1.0f, float(i) / count};
    }
    _previousNuPoints = _nuPoints;
}

void MotionStreak::draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags)
{
    // One point yields only two vertices, too few for a triangle.
    if (!renderer || _nuPoints <= 1) return;
    _customCommand.init(_globalZOrder, transform, flags);
    _customCommand.func = [this, transform]() { onDraw(transform); };
    renderer->addCommand(&_customCommand);
}

void MotionStreak::onDraw(const Mat4& transform)
{
    // Without a texture the ribbon shows its colours alone (texture name 0 would sample black).
    // Looked up before the program is bound: making the white texture may bind another one.
    Texture2D* texture = _texture ? _texture : Sprite::whiteTexture();
    GLProgram* program = getGLProgram();
    if (!GL::beginClientDraw(program, transform, _blendFunc)) return;
    GL::bindTexture2D(texture ? texture->getName() : 0);
    // The count is read when the command runs, not when it was queued. Three points give six
    // vertices, and vertex i takes its colour from the four bytes starting at i * 4.
    const std::size_t count = std::size_t(_nuPoints) * 2;
    _drawVertices.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        V2F_C4B_T2F& vertex = _drawVertices[i];
        vertex.vertices = _vertices[i];
        vertex.colors = Color4B(_colorPointer[i * 4], _colorPointer[i * 4 + 1], _colorPointer[i * 4 + 2],
                                _colorPointer[i * 4 + 3]);
        vertex.texCoords = _texCoords[i];
    }
    GL::drawClientVertices(GL_TRIANGLE_STRIP, _drawVertices.data(), 0, static_cast<int>(count));
}

}  // namespace engine
