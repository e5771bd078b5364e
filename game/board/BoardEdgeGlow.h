#pragma once

#include "math/Rect.h"
#include "scene/Node.h"

#include <array>

namespace engine {
class ClippingNode;
class ParticleSystemQuad;
}  // namespace engine

namespace game {

/// The glow along the board's edges: four endless particle systems ("moveup.plist",
/// "movedown.plist", "moveright.plist", "moveleft.plist") inside a clipping node whose stencil is
/// the board area, so the sparks never cross the display's bars. Shown while a booster is in
/// hand. A missing particle file is logged once and that edge stays dark.
class BoardEdgeGlow {
public:
    /// Builds the clipping node for an area (in the parent's space), adds it to `parent` at
    /// z-order 1 and hides it.
    BoardEdgeGlow(engine::Node* parent, const engine::Rect& area);
    /// Shows or hides the clipping node and the four systems.
    void setVisible(bool visible);

    engine::ClippingNode* getClip() const { return clip; }
    /// The systems in the order up, down, right, left (null where the file is missing).
    const std::array<engine::ParticleSystemQuad*, 4>& getSystems() const { return systems; }

private:
    engine::ClippingNode* clip = nullptr;  // held by its parent
    std::array<engine::ParticleSystemQuad*, 4> systems{};
};

}  // namespace game
