/*
 * Binds a triangle batch's texture, sets its blend factors and, when there is a program state,
 * applies it with the model-view stored by init.
 */
#include "renderer/TrianglesCommand.h"

#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"

namespace engine {

TrianglesCommand::TrianglesCommand() : RenderCommand(Type::TRIANGLES_COMMAND) {}

void TrianglesCommand::useMaterial() const
{
    GL::bindTexture2D(_material.getTextureID());
    GL::blendFunc(_material.getBlendFunc().src, _material.getBlendFunc().dst);
    if (GLProgramState* state = _material.getGLProgramState()) state->apply(_mv);
}

}  // namespace engine
