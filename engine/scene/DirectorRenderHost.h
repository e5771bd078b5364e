#pragma once

namespace engine {

/// Installs the director's answers to the renderer layer's questions (`RenderHost`): its
/// renderer, texture cache, matrix stacks, scale, frame time, cameras, scheduler, event
/// dispatcher and the device's text drawing. Each answer asks `Director::getInstance()` at the
/// moment of the question. Runs once when the scene layer is linked in.
void installDirectorRenderHost();

}  // namespace engine
