#pragma once

#include <functional>
#include <vector>

#include "event/EventListener.h"

namespace engine {

class Touch;

/// Receives touches one at a time. A touch reaches the moved, ended and cancelled callbacks
/// only when `onTouchBegan` claimed it (returned true); a claimed touch is withheld from every
/// later listener when the listener swallows touches.
class EventListenerTouchOneByOne : public EventListener {
public:
    static const ListenerID LISTENER_ID;  // "__cc_touch_one_by_one"

    /// A listener without callbacks, autoreleased; null on failure. Assign the callbacks after.
    static EventListenerTouchOneByOne* create();

    /// True when `onTouchBegan` is set.
    bool checkAvailable() override;

    /// A copy with the callbacks, the claimed touches and the swallow flag; null on failure.
    EventListenerTouchOneByOne* clone() override;

    /// Whether a claimed touch goes to no later listener.
    void setSwallowTouches(bool needSwallow) { _needSwallow = needSwallow; }

    /// The swallow flag (false at creation).
    bool isSwallowTouches() const { return _needSwallow; }

    /// The touches this listener claimed and that have not ended yet (not owned).
    const std::vector<Touch*>& getClaimedTouches() const { return _claimedTouches; }

    /// Returns true to claim the touch.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    EventListenerTouchOneByOne();

    /// Initialises the base with the one-by-one kind and id; the dispatcher calls the member
    /// callbacks directly.
    bool init();

private:
    friend class EventDispatcher;

    std::vector<Touch*> _claimedTouches;
    bool _needSwallow = false;
};

}  // namespace engine
