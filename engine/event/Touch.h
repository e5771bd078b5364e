#pragma once

#include "base/Ref.h"
#include "math/Vec2.h"

namespace engine {

/// One finger on the screen. The GL view owns the touches and updates them; the points it
/// stores are in design points with the origin at the top left (y downwards). The location
/// getters convert them to GL coordinates (origin at the bottom left), the space nodes are
/// positioned in.
class Touch : public Ref {
public:
    Touch();

    /// Stores the id, moves the current point to the previous point and stores (x, y) as the
    /// current point; on the first call (x, y) also becomes the start and previous point.
    void setTouchInfo(int id, float x, float y);

    /// The id the GL view gave the touch (its slot number).
    int getID() const { return _id; }

    /// The current point in GL coordinates.
    Vec2 getLocation() const;

    /// The previous point in GL coordinates.
    Vec2 getPreviousLocation() const;

    /// The point where the touch began, in GL coordinates.
    Vec2 getStartLocation() const;

    /// Current minus previous location, in GL coordinates.
    Vec2 getDelta() const;

    /// The current point in view coordinates (origin at the top left).
    Vec2 getLocationInView() const { return _point; }

    /// The previous point in view coordinates.
    Vec2 getPreviousLocationInView() const { return _previousPoint; }

    /// The start point in view coordinates.
    Vec2 getStartLocationInView() const { return _startPoint; }

private:
    int _id = 0;
    bool _startPointCaptured = false;
    Vec2 _startPoint;
    Vec2 _point;
    Vec2 _previousPoint;
};

}  // namespace engine
