#pragma once

#include "scene/Node.h"

namespace game {

/// One word or number on the floating words layer: it pops up from a small scale while it
/// rises, then either removes itself or keeps pulsing where it stopped.
class FloatingItem : public engine::Node {
public:
    /// Wraps `content` (a sprite or a label) in an item at (x, y) on the floating words layer and
    /// starts its animation: it rises by `rise` points (its own height when `rise` is 0) over
    /// `duration` seconds. Returns it autoreleased (held by the layer when one is live); null
    /// when `content` is null.
    static FloatingItem* create(engine::Node* content, float x, float y, int rise, bool removeWhenDone,
                                float duration);

    /// The scale an item pops up to (its content's own size times this).
    static constexpr float kPoppedScale = 0.62f;

    int getRise() const { return rise; }
    bool getRemoveWhenDone() const { return removeWhenDone; }
    engine::Node* getContent() const { return content; }

private:
    FloatingItem(engine::Node* content, int rise, bool removeWhenDone);
    void animate(float duration);

    engine::Node* content;
    int rise;
    bool removeWhenDone;
};

}  // namespace game
