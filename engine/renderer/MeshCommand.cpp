/*
 * Draws one indexed mesh in either of two ways: with a material, once per pass of its current
 * technique, or without one, using a single program state, texture and optional state block.
 * execute is self-contained, while the batch route runs preBatchDraw, batchDraw and postBatchDraw
 * in that order, so that without a material batchDraw finds the buffers or vertex array already
 * bound. The vertex array is made on demand in preBatchDraw and kept until the init without a
 * material brings other buffers or another program state, or the command is destroyed.
 */
#include "renderer/MeshCommand.h"

#include <xxhash.h>

#include <cstring>

#include "base/BlendFunc.h"
#include "renderer/Configuration.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Material.h"
#include "renderer/Pass.h"
#include "renderer/RenderHost.h"
#include "renderer/Renderer.h"
#include "renderer/Technique.h"

namespace engine {

namespace {
namespace mesh_command {

void countDraw(std::int64_t indexCount)
{
    // With no current renderer the draw goes ahead uncounted. Indices are counted as vertices, so
    // a quad of 4 vertices and 6 indices adds 6.
    if (Renderer* renderer = RenderHost::currentRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(indexCount);
    }
}

// Little-endian bytes of an integer into a hash key.
template <typename Integer>
void putLittleEndian(unsigned char* out, Integer value)
{
    // The lowest byte goes first whatever the machine's order: 0x01020304 is stored as 04 03 02
    // 01.
    for (std::size_t i = 0; i < sizeof(Integer); ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace mesh_command
}  // namespace

MeshCommand::MeshCommand() : RenderCommand(Type::MESH_COMMAND) {}

MeshCommand::~MeshCommand()
{
    releaseVAO();
}

void MeshCommand::init(float globalZOrder, Material* material, unsigned int vertexBuffer,
                       unsigned int indexBuffer, unsigned int primitive, unsigned int indexFormat,
                       std::int64_t indexCount, const Mat4& mv, std::uint32_t flags)
{
    RenderCommand::init(globalZOrder, mv, flags);
    _material = material;
    _vertexBuffer = vertexBuffer;
    _indexBuffer = indexBuffer;
    _primitive = primitive;
    _indexFormat = indexFormat;
    _indexCount = indexCount;
    _mv = mv;
    _is3D = true;
}

void MeshCommand::init(float globalZOrder, unsigned int textureID, GLProgramState* programState,
                       RenderState::StateBlock* stateBlock, unsigned int vertexBuffer,
                       unsigned int indexBuffer, unsigned int primitive, unsigned int indexFormat,
                       std::int64_t indexCount, const Mat4& mv, std::uint32_t flags)
{
    // The vertex array object records the buffers and the state's attribute layout: other ones
    // need a new recording.
    if (vertexBuffer != _vertexBuffer || indexBuffer != _indexBuffer || programState != _glProgramState) {
        releaseVAO();
    }
    // This overwrites the stored buffers, so it has to follow the comparison above. The null
    // material selects the program-state route.
    init(globalZOrder, nullptr, vertexBuffer, indexBuffer, primitive, indexFormat, indexCount, mv, flags);
    _textureID = textureID;
    _glProgramState = programState;
    _stateBlock = stateBlock;
}

void MeshCommand::genMaterialID(unsigned int textureID, const GLProgramState* programState,
                                unsigned int vertexBuffer, unsigned int indexBuffer,
                                const BlendFunc& blend)
{
    // 4 + 8 + 4 + 4 + 4 + 4 = 28 bytes, packed without padding so that equal inputs hash equally;
    // the address takes 8 bytes on 32-bit builds too.
    unsigned char key[28];
    mesh_command::putLittleEndian(key + 0, std::uint32_t(textureID));
    mesh_command::putLittleEndian(key + 4, std::uint64_t(reinterpret_cast<std::uintptr_t>(programState)));
    mesh_command::putLittleEndian(key + 12, std::uint32_t(vertexBuffer));
    mesh_command::putLittleEndian(key + 16, std::uint32_t(indexBuffer));
    mesh_command::putLittleEndian(key + 20, blend.src);
    mesh_command::putLittleEndian(key + 24, blend.dst);
    _materialID = XXH32(key, sizeof(key), 0);
}

GLProgramState* MeshCommand::getGLProgramState() const
{
    if (!_material) return _glProgramState;
    Technique* technique = _material->getTechnique();
    // A material answers with its first pass only, and with null when it has no technique or pass.
    Pass* pass = technique ? technique->getPassByIndex(0) : nullptr;
    return pass ? pass->getGLProgramState() : nullptr;
}

void MeshCommand::bindBuffers()
{
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
}

void MeshCommand::unbindBuffers()
{
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void MeshCommand::drawElements()
{
    // The null is an offset of 0 into the index buffer, which must therefore be bound, directly or
    // through the vertex array.
    glDrawElements(_primitive, GLsizei(_indexCount), _indexFormat, nullptr);
    mesh_command::countDraw(_indexCount);
}

void MeshCommand::preBatchDraw()
{
    if (_material) return;
    if (Configuration::getInstance()->supportsShareableVAO() && _vao == 0) buildVAO();
    if (_vao) {
        GL::bindVAO(_vao);
        return;
    }
    // The vertex buffer comes before the attributes, since GL ties an attribute pointer to the
    // buffer bound at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    if (_glProgramState) _glProgramState->applyAttributes();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
}

void MeshCommand::buildVAO()
{
    releaseVAO();
    GL::genVertexArrays(1, &_vao);
    GL::bindVAO(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    if (_glProgramState) {
        const std::uint32_t flags = _glProgramState->getVertexAttribsFlags();
        // Enabled directly, because GL::enableVertexAttribs would first unbind the vertex array
        // being recorded.
        for (GLuint location = 0; location < 32; ++location) {
            if (flags & (1u << location)) glEnableVertexAttribArray(location);
        }
        _glProgramState->applyAttributes(false);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    // The vertex array also records the index buffer binding, so it is unbound first; clearing the
    // buffers earlier would erase that from the recording.
    GL::bindVAO(0);
    unbindBuffers();
}

void MeshCommand::releaseVAO()
{
    if (_vao == 0) return;
    GL::deleteVertexArrays(1, &_vao);
    _vao = 0;
    // Brings the cache back to 0; if it kept the deleted name, binding a new vertex array of the
    // same name would be skipped.
    GL::bindVAO(0);
}

void MeshCommand::batchDraw()
{
    if (_material) {
        Technique* technique = _material->getTechnique();
        if (!technique) return;
        for (Pass* pass : technique->getPasses()) {
            pass->bind(_mv);
            drawElements();
            pass->unbind();
        }
        return;
    }
    if (_glProgramState) _glProgramState->applyGLProgram(_mv);
    GL::bindTexture2D(_textureID);
    if (_stateBlock) _stateBlock->bind();
    drawElements();
}

void MeshCommand::postBatchDraw()
{
    if (_material) return;
    if (_vao) GL::bindVAO(0);
    else unbindBuffers();
    RenderState::StateBlock::restore(0);
}

void MeshCommand::execute()
{
    bindBuffers();
    if (_material) {
        Technique* technique = _material->getTechnique();
        if (technique) {
            for (Pass* pass : technique->getPasses()) {
                pass->bind(_mv, true);
                drawElements();
                pass->unbind();
            }
        }
    } else {
        if (_glProgramState) _glProgramState->apply(_mv);
        GL::bindTexture2D(_textureID);
        if (_stateBlock) _stateBlock->bind();
        drawElements();
    }
    unbindBuffers();
}

}  // namespace engine
