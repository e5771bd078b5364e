#pragma once

#include "scene/Node.h"

#include <cstdint>

namespace engine {
class Sprite;
}

namespace game {

/// A lightning beam between the centres of two board cells: one sprite, turned from the first
/// cell to the second and stretched to their distance, plays the "FXbombH" animation once, and
/// the effect removes itself. It stands on the field's overlay node.
class LightingEffect : public engine::Node {
public:
    /// A beam from the cell whose lower-left corner is (x1, y1) to the one at (x2, y2), added to
    /// the live field's overlay node (none without a field). Returns it autoreleased; without
    /// its animation the beam shows nothing and goes on the next frame.
    static LightingEffect* create(std::int32_t kind, float x1, float y1, float x2, float y2);

    std::int32_t getKind() const { return kind; }
    const engine::Vec2& getStart() const { return start; }
    const engine::Vec2& getEnd() const { return end; }
    engine::Sprite* getBeam() const { return beam; }
    /// Removes the effect from its parent.
    void removeSelf();

private:
    LightingEffect() = default;
    bool initBeam(std::int32_t kind, const engine::Vec2& from, const engine::Vec2& to);

    std::int32_t kind = 0;
    engine::Vec2 start;
    engine::Vec2 end;
    engine::Sprite* beam = nullptr;
};

}  // namespace game
