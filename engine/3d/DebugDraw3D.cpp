/*
 * Records debug geometry into one shared vertex array and replays it later from a queued custom
 * command. Each begin()/end() pair becomes a batch that is just an index range plus its mode,
 * depth-write flag and line width. draw() only queues; drawNow() reads the vertices and batches
 * when the command runs, so the object and its lists must still be there then.
 */
#include "3d/DebugDraw3D.h"

#include "renderer/BuiltinShaders.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderState.h"
#include "renderer/Renderer.h"
#include "scene/Director.h"

namespace engine {

namespace {
namespace debug_draw_3d {

constexpr std::uint32_t kFlagRenderAs3D = 8;

unsigned int glMode(DebugDraw3D::Primitive kind)
{
    switch (kind) {
    case DebugDraw3D::Primitive::Lines: return GL_LINES;
    case DebugDraw3D::Primitive::Triangles: return GL_TRIANGLES;
    case DebugDraw3D::Primitive::Points: break;
    }
    return GL_POINTS;
}

}  // namespace debug_draw_3d
}  // namespace

void DebugDraw3D::begin(Primitive kind, float lineWidth)
{
    if (_isOpen) return;
    // Both ends start at the current vertex count, and end() moves the second. With 3 vertices
    // stored, a two-vertex line becomes the range 3 to 5. The depth-write setting is copied here,
    // so a later depthMask() does not affect this batch.
    _open = Batch{debug_draw_3d::glMode(kind), _depthWrite, _vertices.size(), _vertices.size(), lineWidth};
    _isOpen = true;
}

void DebugDraw3D::vertex(const Vec3& position, const Color4F& color)
{
    if (!_isOpen) return;
    _vertices.push_back({{position.x, position.y, position.z}, {color.r, color.g, color.b, color.a}});
}

void DebugDraw3D::end()
{
    if (!_isOpen) return;
    _open.end = _vertices.size();
    // A primitive that received no vertices leaves no batch, so a non-empty batch list implies
    // stored vertices.
    if (_open.end > _open.first) _batches.push_back(_open);
    _isOpen = false;
}

void DebugDraw3D::clear()
{
    _vertices.clear();
    _batches.clear();
    // An open primitive is dropped too, since its start index would no longer match the emptied
    // array.
    _isOpen = false;
}

void DebugDraw3D::draw(Renderer* renderer)
{
    if (_batches.empty()) return;
    _command.init(0.0f, Mat4::IDENTITY, debug_draw_3d::kFlagRenderAs3D);
    _command.func = [this, renderer] { drawNow(renderer); };
    renderer->addCommand(&_command);
}

void DebugDraw3D::drawNow(Renderer* renderer)
{
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(kShaderPositionColor);
    if (!program) return;
    program->use();
    program->setUniformsForBuiltins(Mat4::IDENTITY);
    GL::bindVAO(0);
    // With no buffer bound, the attribute pointers below are read as plain memory addresses into
    // the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    GL::enableVertexAttribs((1u << GLProgram::kAttribPosition) | (1u << GLProgram::kAttribColor));
    glVertexAttribPointer(GLProgram::kAttribPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), _vertices[0].position);
    glVertexAttribPointer(GLProgram::kAttribColor, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), _vertices[0].color);
    // The list's depth state is put back afterwards: the default state block mirrors it, and
    // the commands after this one rely on that.
    const bool depthTestWasOn = glIsEnabled(GL_DEPTH_TEST) != GL_FALSE;
    GLboolean depthWriteWas = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWriteWas);
    glEnable(GL_DEPTH_TEST);
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);  // translucent debug colours
    for (const Batch& batch : _batches) {
        glDepthMask(batch.depthWrite ? GL_TRUE : GL_FALSE);
        // Width matters only for lines; it is reset to 1 after the loop.
        if (batch.mode == GL_LINES) glLineWidth(batch.lineWidth);
        glDrawArrays(batch.mode, static_cast<GLint>(batch.first), static_cast<GLsizei>(batch.end - batch.first));
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(static_cast<std::int64_t>(batch.end - batch.first));
    }
    glDepthMask(depthWriteWas);
    glLineWidth(1.0f);
    if (!depthTestWasOn) glDisable(GL_DEPTH_TEST);
    RenderState::StateBlock::restore(0);
}

}  // namespace engine
