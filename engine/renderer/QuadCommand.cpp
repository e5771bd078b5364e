/*
 * Holds a run of quads with the material they share, and derives from the material id whether they
 * may be batched. init and generateMaterialID can both change that id, so both refresh the skip
 * flag; useMaterial then sets texture, blend and program.
 */
#include "renderer/QuadCommand.h"

#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"

namespace engine {

QuadCommand::QuadCommand() : RenderCommand(Type::QUAD_COMMAND) {}

void QuadCommand::init(float globalOrder, unsigned int textureID, GLProgramState* programState,
                       const BlendFunc& blendType, V3F_C4B_T2F_Quad* quads, std::int64_t quadCount,
                       const Mat4& modelView, std::uint32_t flags)
{
    RenderCommand::init(globalOrder, modelView, flags);
    // Only the pointer is stored, so the quads must stay valid until they are drawn.
    _quads = quads;
    _quadCount = quadCount;
    _mv = modelView;
    if (_material.assign(textureID, programState, blendType)) updateSkipBatching();
}

void QuadCommand::generateMaterialID()
{
    _material.regenerateID();
    updateSkipBatching();
}

void QuadCommand::updateSkipBatching()
{
    // The skip flag follows the id: a material with user uniforms (id 0) is drawn alone.
    _skipBatching = _material.getID() == 0;
}

void QuadCommand::useMaterial() const
{
    GL::bindTexture2D(_material.getTextureID());
    GL::blendFunc(_material.getBlendFunc().src, _material.getBlendFunc().dst);
    // Without a program state, the current program stays in use.
    if (GLProgramState* state = _material.getGLProgramState()) {
        state->applyGLProgram(_mv);
        state->applyUniforms();
    }
}

}  // namespace engine
