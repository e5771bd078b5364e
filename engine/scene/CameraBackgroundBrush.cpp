/*
 * Prepares the area of a camera's pass before its content is drawn. The base class does nothing
 * when drawing and offers factories that forward to the subclasses. Depth and colour brushes share
 * one drawing method, which asks the renderer for a viewport clear and needs no GL objects of its
 * own. The sky box instead holds a program state, a state block and a cube primitive, made in
 * init, and draws the cube immediately with its texture and the camera's rotation.
 */
#include "scene/CameraBackgroundBrush.h"

#include "base/Log.h"
#include "math/Mat4.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/IndexBuffer.h"
#include "renderer/Primitive.h"
#include "renderer/Renderer.h"
#include "renderer/TextureCube.h"
#include "renderer/VertexBuffer.h"
#include "renderer/VertexData.h"
#include "scene/Camera.h"
#include "scene/Director.h"

#include <GLES2/gl2.h>

namespace engine {

namespace {
namespace camera_background_brush {

// The sky box: a cube of eight corners drawn as twelve triangles.
constexpr float kSkyBoxVertices[8 * 3] = {
    1, -1, 1,  1, 1, 1,  -1, 1, 1,  -1, -1, 1,
    1, -1, -1, 1, 1, -1, -1, 1, -1, -1, -1, -1,
};
// Each face is two triangles, wound counterclockwise as seen from inside the cube. Under GL's
// default front face, culling back faces thus keeps the sides that a viewer at the centre sees;
// reversing the order would make the sky vanish.
constexpr unsigned short kSkyBoxIndices[36] = {
    2, 1, 0, 3, 2, 0, 1, 5, 4, 1, 4, 0, 4, 5, 6, 4, 6, 7,
    7, 6, 2, 7, 2, 3, 2, 6, 5, 2, 5, 1, 3, 0, 4, 3, 4, 7,
};

// The black set here lasts until setColor replaces it, and it is written to the screen only by
// brushes that allow colour.
void setQuadCorner(V3F_C4B_T2F& vertex, float x, float y, float u, float v)
{
    vertex.vertices = Vec3(x, y, 0.0f);
    vertex.colors = Color4B(0, 0, 0, 1);
    vertex.texCoords = Tex2F{u, v};
}

}  // namespace camera_background_brush
}  // namespace

// ---------------------------------------------------------------------------------------------
// Base brush

CameraBackgroundBrush::~CameraBackgroundBrush()
{
    safeRelease(_glProgramState);
}

CameraBackgroundBrush* CameraBackgroundBrush::createNoneBrush()
{
    return createAutoreleased<CameraBackgroundBrush>();
}

CameraBackgroundDepthBrush* CameraBackgroundBrush::createDepthBrush(float depth)
{
    return CameraBackgroundDepthBrush::create(depth);
}

CameraBackgroundColorBrush* CameraBackgroundBrush::createColorBrush(const Color4F& color, float depth)
{
    return CameraBackgroundColorBrush::create(color, depth);
}

CameraBackgroundSkyBoxBrush* CameraBackgroundBrush::createSkyboxBrush(
    const std::string& positiveX, const std::string& negativeX, const std::string& positiveY,
    const std::string& negativeY, const std::string& positiveZ, const std::string& negativeZ)
{
    return CameraBackgroundSkyBoxBrush::create(positiveX, negativeX, positiveY, negativeY,
                                               positiveZ, negativeZ);
}

void CameraBackgroundBrush::drawBackground(Camera* /*camera*/)
{
}

// ---------------------------------------------------------------------------------------------
// Depth brush

CameraBackgroundDepthBrush* CameraBackgroundDepthBrush::create(float depth)
{
    auto* brush = new (std::nothrow) CameraBackgroundDepthBrush();
    if (!brush) return nullptr;
    brush->_depth = depth;
    // The brush is not in the autorelease pool yet, so a failed one can be deleted directly; after
    // autorelease the pool would release it again.
    if (!brush->init()) {
        delete brush;
        return nullptr;
    }
    brush->autorelease();
    return brush;
}

bool CameraBackgroundDepthBrush::init()
{
    // The program is looked up at the first draw: cameras (and so brushes) are made before a
    // GL context exists.
    camera_background_brush::setQuadCorner(_quad.tl, -1.0f, 1.0f, 0.0f, 1.0f);
    camera_background_brush::setQuadCorner(_quad.bl, -1.0f, -1.0f, 0.0f, 0.0f);
    camera_background_brush::setQuadCorner(_quad.tr, 1.0f, 1.0f, 1.0f, 1.0f);
    camera_background_brush::setQuadCorner(_quad.br, 1.0f, -1.0f, 1.0f, 0.0f);
    return true;
}

// Also serves the colour brush, which differs only in its flag and corner colours. The range test
// asks for a depth inside the range and negates the answer, so a NaN depth draws nothing either.
void CameraBackgroundDepthBrush::drawBackground(Camera* /*camera*/)
{
    // The brush's quad covers the viewport at clip depth `_depth` and writes nothing but depth
    // (and colour when allowed) whatever the depth test: exactly a clear of the viewport to
    // window depth (_depth + 1) / 2. Beyond the clip range the quad is clipped away entirely.
    if (!(_depth >= -1.0f && _depth <= 1.0f)) return;
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!renderer) return;
    const unsigned int clearBits = GL_DEPTH_BUFFER_BIT | (_clearColor ? GL_COLOR_BUFFER_BIT : 0u);
    // All four corners carry the same colour, so the first one stands for the quad. Clip depth
    // maps to window depth as -1 to 0, 0 to 0.5 and 1 to 1.
    renderer->clearViewport(clearBits, Color4F(_quad.tl.colors), (_depth + 1.0f) * 0.5f, 0);
}

// ---------------------------------------------------------------------------------------------
// Colour brush

CameraBackgroundColorBrush* CameraBackgroundColorBrush::create(const Color4F& color, float depth)
{
    auto* brush = new (std::nothrow) CameraBackgroundColorBrush();
    if (!brush) return nullptr;
    brush->_depth = depth;
    if (!brush->init()) {
        delete brush;
        return nullptr;
    }
    // Has to follow init, which resets the corner colours to black.
    brush->setColor(color);
    brush->autorelease();
    return brush;
}

bool CameraBackgroundColorBrush::init()
{
    if (!CameraBackgroundDepthBrush::init()) return false;
    // Makes the inherited drawBackground add the colour bit to its clear.
    _clearColor = true;
    return true;
}

void CameraBackgroundColorBrush::setColor(const Color4F& color)
{
    // The float colour is kept for getColor, while drawing reads the byte version in the corners;
    // both must change together.
    _color = color;
    const Color4B bytes(color);
    for (V3F_C4B_T2F* vertex : {&_quad.tl, &_quad.bl, &_quad.tr, &_quad.br}) {
        vertex->colors = bytes;
    }
}

// ---------------------------------------------------------------------------------------------
// Sky-box brush

CameraBackgroundSkyBoxBrush* CameraBackgroundSkyBoxBrush::create(
    const std::string& positiveX, const std::string& negativeX, const std::string& positiveY,
    const std::string& negativeY, const std::string& positiveZ, const std::string& negativeZ)
{
    TextureCube* texture =
        TextureCube::create(positiveX, negativeX, positiveY, negativeY, positiveZ, negativeZ);
    // The texture is made first, so a failed load returns before any brush exists.
    if (!texture) return nullptr;
    // Clamping stops linear filtering from blending in the opposite edge of a face, which would
    // show as seams along the cube. Plain GL_LINEAR needs no mipmaps.
    texture->setTexParameters({GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE});

    auto* brush = createAutoreleased<CameraBackgroundSkyBoxBrush>();
    if (brush) brush->setTexture(texture);
    return brush;
}

CameraBackgroundSkyBoxBrush::~CameraBackgroundSkyBoxBrush()
{
    safeRelease(_texture);
    safeRelease(_cube);
    safeRelease(_state);
}

bool CameraBackgroundSkyBoxBrush::init()
{
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(kShader3DSkybox);
    if (!program) {
        log("CameraBackgroundSkyBoxBrush: program \"%s\" is missing", kShader3DSkybox);
        return false;
    }
    assignRetained(_glProgramState, GLProgramState::create(program));
    if (!_glProgramState) return false;

    assignRetained(_state, RenderState::StateBlock::create());
    if (!_state) return false;
    // GL writes depth only while the depth test is enabled, so the test stays on and GL_ALWAYS
    // lets each fragment pass. The sky thereby replaces whatever depth the buffer held.
    _state->setDepthTest(true);
    _state->setDepthWrite(true);
    _state->setDepthFunction(GL_ALWAYS);
    _state->setCullFace(true);
    _state->setCullFaceSide(GL_BACK);
    _state->setBlend(false);

    initBuffer();
    // initBuffer returns no result, so the presence of the cube tells whether it succeeded.
    return _cube != nullptr;
}

void CameraBackgroundSkyBoxBrush::initBuffer()
{
    safeRelease(_cube);
    // Eight corners of three floats, 12 bytes each. Sharing them through 36 indices avoids storing
    // 36 separate vertices.
    VertexBuffer* vertices = VertexBuffer::create(3 * sizeof(float), 8, GL_STATIC_DRAW);
    IndexBuffer* indices = IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, 36, GL_STATIC_DRAW);
    VertexData* vertexData = VertexData::create();
    if (!vertices || !indices || !vertexData) return;
    vertices->updateVertices(camera_background_brush::kSkyBoxVertices, 8, 0);
    indices->updateIndices(camera_background_brush::kSkyBoxIndices, 36, 0);
    // Offset 0 and no normalisation remain from the defaults, which fits a stream that holds
    // positions alone.
    VertexStreamAttribute position;
    position.semantic = GLProgram::kAttribPosition;
    position.type = GL_FLOAT;
    position.size = 3;
    vertexData->setStream(vertices, position);
    assignRetained(_cube, Primitive::create(vertexData, indices, GL_TRIANGLES));
    if (_cube) {
        _cube->setStart(0);
        // Twelve triangles of three indices each; this must match the length of the index table.
        _cube->setCount(36);
    }
}

// The uniform is set here and not again when drawing, so the program state from init must exist
// first. The uniform receives just the GL name; the reference held in _texture keeps the texture
// object alive for it.
void CameraBackgroundSkyBoxBrush::setTexture(TextureCube* texture)
{
    assignRetained(_texture, texture);
    if (_glProgramState && _texture) {
        _glProgramState->setUniformTexture("u_Env", _texture->getName());
    }
}

void CameraBackgroundSkyBoxBrush::drawBackground(Camera* camera)
{
    if (!_texture || !_glProgramState || !_cube || !camera) return;

    // Only the camera's rotation turns the sky: its translation is dropped.
    Mat4 rotation = camera->getNodeToWorldTransform();
    // Elements 12 to 14 are the translation column of the column-major matrix. Clearing them in
    // the local copy leaves the camera itself unchanged, and the sky stays equally far away
    // wherever the camera moves.
    rotation.m[12] = rotation.m[13] = rotation.m[14] = 0.0f;
    _glProgramState->setUniformVec4("u_color", Vec4(1.0f, 1.0f, 1.0f, 1.0f));
    _glProgramState->setUniformMat4("u_cameraRot", rotation);

    // The state block goes through the shared default block, which keeps mirroring GL, so
    // later state changes are not skipped.
    if (Renderer* renderer = Director::getInstance()->getRenderer()) {
        // A clear still waiting has to happen before the cube is drawn; carried out later, it
        // would wipe the depth the sky writes.
        renderer->applyPendingDepthStencilClear();
    }
    _state->bindNoRestore();
    _command.init(0.0f, 0, _glProgramState, BlendFunc::DISABLE, _cube, Mat4::IDENTITY, 0);
    // Executed on the spot instead of being queued, so the draw uses the state bound just above.
    _command.execute();
}

}  // namespace engine
