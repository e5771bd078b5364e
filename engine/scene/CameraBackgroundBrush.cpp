#include "scene/CameraBackgroundBrush.h"

#include "base/Log.h"
#include "math/Mat4.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderState.h"
#include "renderer/Renderer.h"
#include "renderer/TextureCube.h"
#include "scene/Camera.h"
#include "scene/Director.h"

#include <GLES2/gl2.h>

namespace engine {

namespace {

// Stencil write mask restored after a clear: twenty one-bits, as the rest of the engine expects.
constexpr GLuint kBrushStencilMaskRestore = 0xFFFFF;
// The quad as two triangles: (top-left, bottom-left, top-right) and (bottom-right, top-right,
// bottom-left).
constexpr GLushort kBrushQuadIndices[6] = {0, 1, 2, 3, 2, 1};

// The sky box: a cube of eight corners drawn as twelve triangles.
constexpr GLfloat kSkyBoxVertices[8 * 3] = {
    1, -1, 1,  1, 1, 1,  -1, 1, 1,  -1, -1, 1,
    1, -1, -1, 1, 1, -1, -1, 1, -1, -1, -1, -1,
};
constexpr GLubyte kSkyBoxIndices[36] = {
    2, 1, 0, 3, 2, 0, 1, 5, 4, 1, 4, 0, 4, 5, 6, 4, 6, 7,
    7, 6, 2, 7, 2, 3, 2, 6, 5, 2, 5, 1, 3, 0, 4, 3, 4, 7,
};

void brushSetQuadCorner(V3F_C4B_T2F& vertex, float x, float y, float u, float v)
{
    vertex.vertices = Vec3(x, y, 0.0f);
    vertex.colors = Color4B(0, 0, 0, 1);
    vertex.texCoords = Tex2F{u, v};
}

// Depth state saved before a brush forces its own and restored after it.
struct BrushDepthState {
    GLboolean testEnabled = GL_FALSE;
    GLint function = GL_LESS;
    GLboolean writeMask = GL_TRUE;

    static BrushDepthState capture()
    {
        BrushDepthState state;
        state.testEnabled = glIsEnabled(GL_DEPTH_TEST);
        glGetIntegerv(GL_DEPTH_FUNC, &state.function);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &state.writeMask);
        return state;
    }

    void restore() const
    {
        if (!testEnabled) glDisable(GL_DEPTH_TEST);
        glDepthFunc(static_cast<GLenum>(function));
        if (!writeMask) glDepthMask(GL_FALSE);
    }
};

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
    brushSetQuadCorner(_quad.tl, -1.0f, 1.0f, 0.0f, 1.0f);
    brushSetQuadCorner(_quad.bl, -1.0f, -1.0f, 0.0f, 0.0f);
    brushSetQuadCorner(_quad.tr, 1.0f, 1.0f, 1.0f, 1.0f);
    brushSetQuadCorner(_quad.br, 1.0f, -1.0f, 1.0f, 0.0f);
    return true;
}

void CameraBackgroundDepthBrush::drawBackground(Camera* /*camera*/)
{
    if (!_glProgramState) {
        GLProgram* program = GLProgramCache::getInstance()->getGLProgram(kShaderCameraClear);
        if (!program) {
            log("CameraBackgroundDepthBrush: program \"%s\" is missing", kShaderCameraClear);
            return;
        }
        assignRetained(_glProgramState, GLProgramState::getOrCreateWithGLProgram(program));
        if (!_glProgramState) return;
    }

    const GLboolean colorWrites = _clearColor ? GL_TRUE : GL_FALSE;
    glColorMask(colorWrites, colorWrites, colorWrites, colorWrites);
    glStencilMask(0);

    const BrushDepthState saved = BrushDepthState::capture();
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);

    drawFullViewportQuad();

    saved.restore();
    glStencilMask(kBrushStencilMaskRestore);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void CameraBackgroundDepthBrush::drawFullViewportQuad()
{
    _glProgramState->setUniformFloat("depth", _depth);
    _glProgramState->apply(Mat4::IDENTITY);

    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    GL::enableVertexAttribs(GL::kAttribFlagPositionColorTexCoord);

    const auto stride = static_cast<GLsizei>(sizeof(V3F_C4B_T2F));
    const auto* base = reinterpret_cast<const char*>(&_quad.tl);
    glVertexAttribPointer(GLProgram::kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(V3F_C4B_T2F, vertices));
    glVertexAttribPointer(GLProgram::kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(V3F_C4B_T2F, colors));
    glVertexAttribPointer(GLProgram::kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(V3F_C4B_T2F, texCoords));

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, kBrushQuadIndices);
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
    brush->setColor(color);
    brush->autorelease();
    return brush;
}

bool CameraBackgroundColorBrush::init()
{
    if (!CameraBackgroundDepthBrush::init()) return false;
    _clearColor = true;
    return true;
}

void CameraBackgroundColorBrush::setColor(const Color4F& color)
{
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
    if (!texture) return nullptr;
    texture->setTexParameters({GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE});

    auto* brush = createAutoreleased<CameraBackgroundSkyBoxBrush>();
    if (brush) brush->setTexture(texture);
    return brush;
}

CameraBackgroundSkyBoxBrush::~CameraBackgroundSkyBoxBrush()
{
    safeRelease(_texture);
    deleteBuffers();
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
    initBuffer();
    return true;
}

void CameraBackgroundSkyBoxBrush::deleteBuffers()
{
    if (_vertexBuffer) glDeleteBuffers(1, &_vertexBuffer);
    if (_indexBuffer) glDeleteBuffers(1, &_indexBuffer);
    _vertexBuffer = 0;
    _indexBuffer = 0;
}

void CameraBackgroundSkyBoxBrush::initBuffer()
{
    deleteBuffers();
    glGenBuffers(1, &_vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kSkyBoxVertices), kSkyBoxVertices, GL_STATIC_DRAW);
    glGenBuffers(1, &_indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kSkyBoxIndices), kSkyBoxIndices, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void CameraBackgroundSkyBoxBrush::setTexture(TextureCube* texture)
{
    assignRetained(_texture, texture);
    if (_glProgramState && _texture) {
        _glProgramState->setUniformTexture("u_Env", _texture->getName());
    }
}

void CameraBackgroundSkyBoxBrush::drawBackground(Camera* camera)
{
    if (!_texture || !_glProgramState || !camera) return;

    // Only the camera's rotation turns the sky: its translation is dropped.
    Mat4 rotation = camera->getNodeToWorldTransform();
    rotation.m[12] = rotation.m[13] = rotation.m[14] = 0.0f;
    _glProgramState->setUniformVec4("u_color", Vec4(1.0f, 1.0f, 1.0f, 1.0f));
    _glProgramState->setUniformMat4("u_cameraRot", rotation);
    _glProgramState->apply(Mat4::IDENTITY);

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_ALWAYS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    RenderState::StateBlock::setBlendEnabledInGL(false);  // keeps the blend cache truthful
    // The shared state block mirrors GL, so later state changes are not skipped.
    if (RenderState::StateBlock* state = RenderState::StateBlock::_defaultState) {
        state->setDepthTest(true);
        state->setDepthWrite(true);
        state->setDepthFunction(GL_ALWAYS);
        state->setCullFace(true);
        state->setCullFaceSide(GL_BACK);
    }

    GL::bindVAO(0);
    GL::enableVertexAttribs(GL::kAttribFlagPosition);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glVertexAttribPointer(GLProgram::kAttribPosition, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(GLfloat),
                          nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);

    glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_BYTE, nullptr);

    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    if (Renderer* renderer = Director::getInstance()->getRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(8);
    }
}

}  // namespace engine
