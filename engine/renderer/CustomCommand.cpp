/*
 * Carries a callback to its place in the render order: init sets the sorting values, and execute
 * runs func if one is set.
 */
#include "renderer/CustomCommand.h"

namespace engine {

CustomCommand::CustomCommand() : RenderCommand(Type::CUSTOM_COMMAND) {}

void CustomCommand::init(float globalZOrder, const Mat4& modelViewTransform, std::uint32_t flags)
{
    RenderCommand::init(globalZOrder, modelViewTransform, flags);
}

void CustomCommand::init(float globalZOrder)
{
    _globalOrder = globalZOrder;
}

void CustomCommand::execute()
{
    if (func) func();
}

}  // namespace engine
