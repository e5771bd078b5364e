#pragma once

#include "action/ActionInterval.h"
#include "math/Vec2.h"
#include "math/Vec3.h"

namespace engine {

/// Moves a node by a delta. Movements stack: every update first takes in what anything else
/// did to the node's position since the previous update.
class MoveBy : public ActionInterval {
public:
    /// A move by (x, y, 0).
    static MoveBy* create(float duration, const Vec2& delta);
    /// A move by `delta`; null when memory runs out.
    static MoveBy* create(float duration, const Vec3& delta);

    bool initWithDuration(float duration, const Vec3& delta);

    MoveBy* clone() const override;
    /// A move by the negated delta.
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec3 _positionDelta;
    Vec3 _startPosition;
    Vec3 _previousPosition;
};

/// Moves a node to a position (stacking like MoveBy).
class MoveTo : public MoveBy {
public:
    /// A move to (x, y, 0).
    static MoveTo* create(float duration, const Vec2& position);
    /// A move to `position`; null when memory runs out.
    static MoveTo* create(float duration, const Vec3& position);

    bool initWithDuration(float duration, const Vec3& position);

    MoveTo* clone() const override;
    /// Null: a move to a position has no opposite.
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    /// At 1 the node lands on the end position itself, moved along by what else moved it.
    void update(float t) override;

protected:
    Vec3 _endPosition;
    /// Where the move set out from; the start position less this is what else moved the node.
    Vec3 _setOutPosition;
};

}  // namespace engine
