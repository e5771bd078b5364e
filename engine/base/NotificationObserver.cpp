/*
 * Binds a target, selector, name and sender into one callable record; the target is a plain
 * pointer, so it must still exist when performSelector() runs.
 */
#include "base/NotificationObserver.h"

#include <utility>

namespace engine {

NotificationObserver::NotificationObserver(Ref* target, SEL_CallFuncO selector, std::string name,
                                           Ref* sender)
    : _target(target), _selector(selector), _name(std::move(name)), _sender(sender)
{
}

void NotificationObserver::performSelector(Ref* object)
{
    if (!_target || !_selector) return;
    (_target->*_selector)(object ? object : _sender);
}

}  // namespace engine
