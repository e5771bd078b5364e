#pragma once

#include "action/ActionInterval.h"
#include "math/Vec2.h"

namespace engine {

/// The hops shared by the jump actions: `jumps` parabolas of `height` that together cover
/// `delta`, stacking with other movements like MoveBy. Created only as JumpTo.
class JumpBy : public ActionInterval {
public:
    /// Stores the jump; a negative count leaves delta, height and jumps at 0. Always true.
    bool initWithDuration(float duration, const Vec2& delta, float height, int jumps);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _startPosition;
    Vec2 _delta;
    float _height = 0.0f;
    int _jumps = 0;
    Vec2 _previousPosition;
};

/// Jumps a node to a position.
class JumpTo : public JumpBy {
public:
    /// `jumps` hops of `height` ending at `position`.
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);

    JumpTo* clone() const override;
    /// Null: a jump to a position has no opposite.
    JumpTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    /// At 1 the node lands on the end position itself, moved along by what else moved it.
    void update(float t) override;

protected:
    Vec2 _endPosition;
    /// Where the jump set out from; the start position less this is what else moved the node.
    Vec2 _setOutPosition;
};

}  // namespace engine
