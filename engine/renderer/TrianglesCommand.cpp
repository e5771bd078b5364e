#include "renderer/TrianglesCommand.h"

#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"

namespace engine {

TrianglesCommand::TrianglesCommand() : RenderCommand(Type::TRIANGLES_COMMAND) {}

void TrianglesCommand::init(float globalOrder, unsigned int textureID, GLProgramState* programState,
                            const BlendFunc& blendType, const Triangles& triangles,
                            const Mat4& modelView, std::uint32_t flags)
{
    RenderCommand::init(globalOrder, modelView, flags);
    _triangles = triangles;
    _triangles.indexCount -= _triangles.indexCount % 3;  // whole triangles only
    _mv = modelView;
    _material.assign(textureID, programState, blendType);
}

void TrianglesCommand::useMaterial() const
{
    GL::bindTexture2D(_material.getTextureID());
    GL::blendFunc(_material.getBlendFunc().src, _material.getBlendFunc().dst);
    if (GLProgramState* state = _material.getGLProgramState()) state->apply(_mv);
}

}  // namespace engine
