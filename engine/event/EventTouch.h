#pragma once

#include <vector>

#include "event/Event.h"

namespace engine {

class Touch;

/// One phase of one or more touches, built by the GL view. The touch list does not own the
/// touches; the producer does.
class EventTouch : public Event {
public:
    /// Most touches tracked at once; the GL view's slot table has the same size.
    static constexpr int MAX_TOUCHES = 15;

    /// Phase of the touches.
    enum class EventCode : int { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELLED = 3 };

    /// A began event with an empty touch list that has room for MAX_TOUCHES entries.
    EventTouch();

    /// The phase of the touches.
    EventCode getEventCode() const { return _eventCode; }

    /// Sets the phase.
    void setEventCode(EventCode eventCode) { _eventCode = eventCode; }

    /// The touches of this phase, in the order the producer appended them.
    const std::vector<Touch*>& getTouches() const { return _touches; }

    /// Replaces the touch list.
    void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }

    /// Appends one touch.
    void addTouch(Touch* touch) { _touches.push_back(touch); }

    /// Room reserved in the touch list.
    std::size_t getTouchCapacity() const { return _touches.capacity(); }

private:
    EventCode _eventCode = EventCode::BEGAN;
    std::vector<Touch*> _touches;
};

}  // namespace engine
