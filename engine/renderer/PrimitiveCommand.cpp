/*
 * Carries what one primitive draw needs from init to execute, which sets texture, blend and
 * program state before drawing. Only pointers are kept, so the program state and primitive must
 * live until execute has run.
 */
#include "renderer/PrimitiveCommand.h"

#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Primitive.h"
#include "renderer/RenderHost.h"
#include "renderer/Renderer.h"

namespace engine {

PrimitiveCommand::PrimitiveCommand() : RenderCommand(Type::PRIMITIVE_COMMAND) {}

void PrimitiveCommand::init(float globalOrder, unsigned int textureID, GLProgramState* programState,
                            const BlendFunc& blendType, Primitive* primitive, const Mat4& modelView,
                            std::uint32_t flags)
{
    RenderCommand::init(globalOrder, modelView, flags);
    _textureID = textureID;
    _glProgramState = programState;
    _blendType = blendType;
    _primitive = primitive;
    _mv = modelView;
}

void PrimitiveCommand::execute() const
{
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    if (_glProgramState) _glProgramState->apply(_mv);
    if (!_primitive) return;
    _primitive->draw();
    if (Renderer* renderer = RenderHost::currentRenderer()) {
        renderer->addDrawnBatches(1);
        // Counts elements, not distinct vertices: a quad drawn with 6 indices over 4 vertices adds
        // 6.
        renderer->addDrawnVertices(_primitive->getCount());
    }
}

}  // namespace engine
