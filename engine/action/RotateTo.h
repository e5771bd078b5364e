#pragma once

#include "action/ActionInterval.h"
#include "math/Vec3.h"

namespace engine {

/// Turns a node to an angle in degrees, the shorter way round from its wrapped start angle.
class RotateTo : public ActionInterval {
public:
    /// A turn to `angle` on both rotation skews.
    static RotateTo* create(float duration, float angle);

    bool initWithDuration(float duration, const Vec3& destination, bool is3D);

    RotateTo* clone() const override;
    /// Null: a turn to an angle has no opposite.
    RotateTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    bool _is3D = false;
    Vec3 _destination;
    Vec3 _start;
    Vec3 _difference;
};

/// Turns a node by angles in degrees (both skews, each skew, or three axes).
class RotateBy : public ActionInterval {
public:
    /// A turn by `angle` on both rotation skews.
    static RotateBy* create(float duration, float angle);
    /// A turn by separate angles on the two rotation skews.
    static RotateBy* create(float duration, float deltaX, float deltaY);
    /// A 3D turn by the angles about x, y and z.
    static RotateBy* create(float duration, const Vec3& deltaAngles);

    bool initWithDuration(float duration, const Vec3& delta, bool is3D);

    RotateBy* clone() const override;
    /// A turn by the negated angles.
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    bool _is3D = false;
    Vec3 _delta;
    Vec3 _start;
};

}  // namespace engine
