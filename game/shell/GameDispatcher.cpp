/*
 * Creates the bus inside a static initialiser, so it is already disabled when the first caller
 * receives it, and posting shares that same instance.
 */
#include "shell/GameDispatcher.h"

#include "event/EventDispatcher.h"

namespace game {

engine::EventDispatcher* getGameDispatcher()
{
    static engine::EventDispatcher* const dispatcher = [] {
        auto* made = new engine::EventDispatcher();
        made->setEnabled(false);
        return made;
    }();
    return dispatcher;
}

void postGameEvent(const std::string& name, void* payload)
{
    getGameDispatcher()->dispatchCustomEvent(name, payload);
}

}  // namespace game
