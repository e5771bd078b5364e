#pragma once

#include "action/ActionInterval.h"
#include "math/Vec2.h"

namespace engine {

/// The end point and the two control points of a cubic Bezier path.
struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint1;
    Vec2 controlPoint2;
};

/// Moves a node along a cubic Bezier path relative to its start, stacking with other
/// movements like MoveBy. Created only as BezierTo.
class BezierBy : public ActionInterval {
public:
    /// Stores the relative path; always true.
    bool initWithDuration(float duration, const BezierConfig& config);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierConfig _config;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

/// Moves a node along a cubic Bezier path given in absolute points.
class BezierTo : public BezierBy {
public:
    /// A path ending at config.endPosition, pulled by the two control points.
    static BezierTo* create(float duration, const BezierConfig& config);

    BezierTo* clone() const override;
    /// Null: a path to a point has no opposite.
    BezierTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    /// At 1 the node lands on the end position itself, moved along by what else moved it.
    void update(float t) override;

protected:
    BezierConfig _toConfig;
    /// Where the path set out from; the start position less this is what else moved the node.
    Vec2 _setOutPosition;
};

}  // namespace engine
