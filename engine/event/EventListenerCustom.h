#pragma once

#include <functional>
#include <string>

#include "event/EventListener.h"

namespace engine {

class EventCustom;

/// Receives the custom events whose name equals its listener id.
class EventListenerCustom : public EventListener {
public:
    /// A listener for the events named `eventName`, autoreleased; null on failure.
    static EventListenerCustom* create(const ListenerID& eventName,
                                       const std::function<void(EventCustom*)>& callback);

    /// True when the custom callback is set.
    bool checkAvailable() override;

    /// A new unregistered listener with the same name and callback; null on failure.
    EventListenerCustom* clone() override;

    EventListenerCustom();

    /// Stores the callback and initialises the base with the custom kind and `listenerID`.
    bool init(const ListenerID& listenerID, const std::function<void(EventCustom*)>& callback);

private:
    std::function<void(EventCustom*)> _onCustomEvent;
};

}  // namespace engine
