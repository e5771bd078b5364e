#pragma once

#include "base/Ref.h"

namespace engine {

class Renderer;

/// A service a scene steps once per frame and can draw for debugging. The 3D physics world
/// and the navigation mesh live above the scene layer and reach the scene through this.
class SceneStepHook : public Ref {
public:
    /// Advances the service by `deltaTime` seconds.
    virtual void step(float deltaTime) = 0;
    /// True when debugDraw has something to show.
    virtual bool isDebugDrawEnabled() const = 0;
    /// Queues the debug drawing on `renderer` (drawn with the projection loaded by the scene).
    virtual void debugDraw(Renderer* renderer) = 0;
};

}  // namespace engine
