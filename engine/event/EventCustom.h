#pragma once

#include <string>

#include "event/Event.h"

namespace engine {

/// A named event with an untyped payload. The name doubles as the listener id: every custom
/// listener registered under this name receives it.
class EventCustom : public Event {
public:
    /// A custom event called `eventName` with no user data.
    explicit EventCustom(const std::string& eventName);

    /// The event's name, which is also its listener id.
    const std::string& getEventName() const { return _eventName; }

    /// Sets the payload; the event never owns or frees it.
    void setUserData(void* data) { _userData = data; }

    /// The payload set by the sender, or null.
    void* getUserData() const { return _userData; }

private:
    std::string _eventName;
    void* _userData = nullptr;
};

}  // namespace engine
