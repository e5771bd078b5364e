#pragma once

#include <functional>
#include <vector>

#include "event/EventListener.h"

namespace engine {

class Touch;

/// Receives every touch of a phase at once: the touches no one-by-one listener swallowed.
class EventListenerTouchAllAtOnce : public EventListener {
public:
    static const ListenerID LISTENER_ID;  // "__cc_touch_all_at_once"

    /// A listener without callbacks, autoreleased; null on failure. Assign the callbacks after.
    static EventListenerTouchAllAtOnce* create();

    /// True when at least one of the four callbacks is set.
    bool checkAvailable() override;

    /// A copy with the four callbacks; null on failure.
    EventListenerTouchAllAtOnce* clone() override;

    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;

    EventListenerTouchAllAtOnce();

    /// Initialises the base with the all-at-once kind and id.
    bool init();
};

}  // namespace engine
