/*
 * Turns vertex and index arrays filled by a subclass into one queued draw. initRender picks the
 * shader program and makes the mesh command, ensureBuffers sizes the GPU buffers at the first
 * draw, and submit copies the client arrays into them and hands the command to the renderer. A
 * subclass must call them in that order and fill _vertices and _indices before submit. The
 * command, state block, program state and buffers belong to this object and are reused from draw
 * to draw.
 */
#include "particle3d/pu/PUParticle3DEntityRender.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>

#include "renderer/BuiltinShaders.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/IndexBuffer.h"
#include "renderer/MeshCommand.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/VertexBuffer.h"
#include "scene/Director.h"

namespace engine {

PUParticle3DEntityRender::PUParticle3DEntityRender() : _drawStateBlock(RenderState::StateBlock::create()) {
    if (_drawStateBlock) {
        _drawStateBlock->retain();
        _drawStateBlock->setCullFace(false);
        _drawStateBlock->setCullFaceSide(GL_BACK);
        _drawStateBlock->setDepthTest(false);
        _drawStateBlock->setDepthWrite(false);
        _drawStateBlock->setBlend(true);
    }
}

// The mesh command is a plain heap object, so it is deleted, while the others are reference
// counted and only give up the reference taken when they were stored. Any of them may be null when
// its creation failed or no draw took place.
PUParticle3DEntityRender::~PUParticle3DEntityRender() {
    delete _meshCommand;
    for (Ref* owned :
         std::initializer_list<Ref*>{_drawStateBlock, _glProgramState, _vertexBuffer, _indexBuffer, _texture}) {
        if (owned) {
            owned->release();
        }
    }
}

bool PUParticle3DEntityRender::initRender(const std::string& texFile) {
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(kShader3DParticleColor);
    if (!texFile.empty()) {
        // The texture program is chosen only once the image has loaded. When it does not load, the
        // colour program stays and _texFile is left as it was, so a clone made from _texFile does
        // not ask for that file again.
        if (Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(texFile)) {
            texture->retain();  // kept while drawn, whatever the cache drops
            if (_texture) {
                _texture->release();
            }
            _texture = texture;
            _texFile = texFile;
            program = GLProgramCache::getInstance()->getGLProgram(kShader3DParticleTexture);
        }
    }
    if (program) {
        _glProgramState = GLProgramState::create(program);
    }
    if (_glProgramState) {
        _glProgramState->retain();
        constexpr int stride = sizeof(PUParticle3DVertex);
        _glProgramState->setVertexAttribPointer("a_position", 3, GL_FLOAT, false, stride,
                                                reinterpret_cast<void*>(offsetof(PUParticle3DVertex, position)));
        _glProgramState->setVertexAttribPointer("a_texCoord", 2, GL_FLOAT, false, stride,
                                                reinterpret_cast<void*>(offsetof(PUParticle3DVertex, uv)));
        _glProgramState->setVertexAttribPointer("a_color", 4, GL_FLOAT, false, stride,
                                                reinterpret_cast<void*>(offsetof(PUParticle3DVertex, color)));
    }
    _meshCommand = new MeshCommand();
    _meshCommand->setTransparent(true);
    _meshCommand->setSkipBatching(true);
    if (_drawStateBlock) {
        _drawStateBlock->setDepthTest(_depthTest);
        _drawStateBlock->setDepthWrite(_depthWrite);
        _drawStateBlock->setCullFaceSide(GL_BACK);
        _drawStateBlock->setCullFace(true);
    }
    return true;
}

bool PUParticle3DEntityRender::ensureBuffers(unsigned quota, unsigned verticesPerParticle, unsigned indicesPerParticle) {
    // Buffers are made once and keep their size, so a larger quota in a later call has no effect
    // and callers must stay within _vertexCapacity and _indexCapacity.
    if (_vertexBuffer && _indexBuffer) {
        return true;
    }
    // 16-bit indices address at most 65,536 vertices.
    const unsigned vertexCount = std::min(quota * verticesPerParticle, 65536u);
    // Dividing by the vertices per particle first counts the whole particles that fit: 20,000
    // quads would need 80,000 vertices, are cut to 65,536, and so get 16,384 * 6 = 98,304 indices.
    const unsigned indexCount = vertexCount / verticesPerParticle * indicesPerParticle;
    if (vertexCount == 0 || indexCount == 0) {
        return false;
    }
    VertexBuffer* vertices = VertexBuffer::create(sizeof(PUParticle3DVertex), static_cast<int>(vertexCount), GL_STATIC_DRAW);
    IndexBuffer* indices =
        IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, static_cast<int>(indexCount), GL_STATIC_DRAW);
    // Nothing is stored unless both exist, so a failed attempt leaves the members null and the
    // next draw tries again.
    if (!vertices || !indices) {
        return false;
    }
    _vertexBuffer = vertices;
    _vertexBuffer->retain();
    _indexBuffer = indices;
    _indexBuffer->retain();
    _vertexCapacity = vertexCount;
    _indexCapacity = indexCount;
    return true;
}

void PUParticle3DEntityRender::submit(Renderer* renderer, const Mat4& transform, const BlendFunc& blendFunc,
                                      std::size_t vertexCount, std::size_t indexCount) {
    // The capacities stay 0 until ensureBuffers succeeds, so clamping to them makes the return
    // below cover missing buffers too.
    vertexCount = std::min({vertexCount, _vertices.size(), static_cast<std::size_t>(_vertexCapacity)});
    indexCount = std::min({indexCount, _indices.size(), static_cast<std::size_t>(_indexCapacity)});
    if (vertexCount == 0 || indexCount == 0 || !_glProgramState || !_meshCommand) {
        return;
    }
    _vertexBuffer->updateVertices(_vertices.data(), static_cast<int>(vertexCount), 0);
    _indexBuffer->updateIndices(_indices.data(), static_cast<int>(indexCount), 0);
    _drawStateBlock->setBlendFunc(blendFunc);
    _meshCommand->init(0.0f, _texture ? _texture->getName() : 0u, _glProgramState, _drawStateBlock,
                       _vertexBuffer->getVBO(), _indexBuffer->getVBO(), GL_TRIANGLES, GL_UNSIGNED_SHORT,
                       static_cast<std::int64_t>(indexCount), transform, RenderCommand::FLAGS_RENDER_AS_3D);
    _meshCommand->setTransparent(true);
    _meshCommand->setSkipBatching(true);
    _glProgramState->setUniformVec4("u_color", Vec4(1.0f, 1.0f, 1.0f, 1.0f));
    renderer->addCommand(_meshCommand);
}

}  // namespace engine
