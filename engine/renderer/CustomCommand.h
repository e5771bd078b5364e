#pragma once

#include <functional>

#include "renderer/RenderCommand.h"

namespace engine {

/// Runs a callback at its place in the render order; the renderer finishes every open batch
/// first, so the callback may change any GL state.
class CustomCommand : public RenderCommand {
public:
    CustomCommand();

    /// As RenderCommand::init (global z, 3D filing from the flags).
    void init(float globalZOrder, const Mat4& modelViewTransform, std::uint32_t flags);
    /// Sets the global z only; 3D flag and depth stay as they were.
    void init(float globalZOrder);

    /// Calls func when it is set.
    void execute();

    /// The callback run by execute(); empty by default.
    std::function<void()> func;
};

}  // namespace engine
