/*
 * Keeps registrations in one list and delivers a posted name by walking a copy of that list before
 * returning to the poster. A registration is identified by target, name and sender; addObserver
 * drops a repeat, and the remove methods search the same list by target. Without a list, adding
 * and posting do nothing and the count is zero.
 */
#include "base/NotificationCenter.h"

#include "base/__Array.h"

namespace engine {

namespace {
namespace notification_center {
constexpr std::int64_t kInitialCapacity = 3;
}  // namespace notification_center
}

__NotificationCenter* __NotificationCenter::getInstance()
{
    // Kept for the whole run; the reference of `new` is the centre's own.
    static __NotificationCenter* instance = new __NotificationCenter();
    return instance;
}

__NotificationCenter::__NotificationCenter()
{
    _observers = __Array::createWithCapacity(notification_center::kInitialCapacity);
    // Balanced by safeRelease in the destructor; it keeps the list beyond the call that created
    // it.
    if (_observers) _observers->retain();
}

__NotificationCenter::~__NotificationCenter()
{
    safeRelease(_observers);
}

NotificationObserver* __NotificationCenter::observerAt(long long index) const
{
    return static_cast<NotificationObserver*>(_observers->getObjectAtIndex(index));
}

int __NotificationCenter::getObserverCount() const
{
    return _observers ? static_cast<int>(_observers->count()) : 0;
}

bool __NotificationCenter::observerExisted(Ref* target, const std::string& name, Ref* sender) const
{
    for (int i = 0; i < getObserverCount(); ++i) {
        const NotificationObserver* observer = observerAt(i);
        // The sender is compared exactly, so null is no wildcard here: a target may be registered
        // both for null and for a given sender, and a post with that sender then calls both.
        if (observer->getName() == name && observer->getTarget() == target &&
            observer->getSender() == sender) {
            return true;
        }
    }
    return false;
}

void __NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name,
                                       Ref* sender)
{
    // The selector takes no part in the check, so a second selector for the same target, name and
    // sender is ignored and the first stays.
    if (!_observers || observerExisted(target, name, sender)) return;
    auto* observer = new (std::nothrow) NotificationObserver(target, selector, name, sender);
    if (!observer) return;
    observer->autorelease();
    _observers->addObject(observer);
}

void __NotificationCenter::removeObserver(Ref* target, const std::string& name)
{
    for (int i = 0; i < getObserverCount(); ++i) {
        const NotificationObserver* observer = observerAt(i);
        if (observer->getName() == name && observer->getTarget() == target) {
            _observers->removeObjectAtIndex(i);
            return;
        }
    }
}

int __NotificationCenter::removeAllObservers(Ref* target)
{
    int removed = 0;
    // Goes from the end because a removal shifts later entries down: after removing index 2,
    // indices 1 and 0 still refer to the entries not yet checked.
    for (int i = getObserverCount() - 1; i >= 0; --i) {
        if (observerAt(i)->getTarget() == target) {
            _observers->removeObjectAtIndex(i);
            ++removed;
        }
    }
    return removed;
}

void __NotificationCenter::postNotification(const std::string& name, Ref* sender)
{
    if (!_observers) return;
    // The snapshot keeps every observer alive (and the list stable) while handlers add and
    // remove registrations.
    __Array* snapshot = __Array::createWithCapacity(_observers->count());
    if (!snapshot) return;
    snapshot->addObjectsFromArray(_observers);

    for (std::int64_t i = 0; i < snapshot->count(); ++i) {
        auto* observer = static_cast<NotificationObserver*>(snapshot->getObjectAtIndex(i));
        if (!observer) break;
        const bool senderMatches = !sender || !observer->getSender() || observer->getSender() == sender;
        // An observer whose handler is not 0 is skipped even when name and sender match.
        if (observer->getName() == name && senderMatches && observer->getHandler() == 0) {
            observer->performSelector(sender);
        }
    }
}

}  // namespace engine
