#pragma once

#include <string>

#include "base/NotificationObserver.h"
#include "base/Ref.h"

namespace engine {

class __Array;

/// Process-wide broadcaster of named notifications. An object registers a member function under
/// a name; anyone may post the name with an optional sender object. Delivery is synchronous, in
/// registration order, on the posting thread (the GL thread).
///
/// Targets are not retained: a target removes its registrations before it is destroyed.
class __NotificationCenter : public Ref {
public:
    /// The single centre, created on first use and kept for the whole run.
    static __NotificationCenter* getInstance();

    /// Registers `selector` of `target` for `name`, restricted to `sender` unless it is null.
    /// The same (target, name, sender) is never registered twice.
    void addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* sender);

    /// Removes the first registration of `target` for `name`, whatever its sender; nothing when
    /// there is none.
    void removeObserver(Ref* target, const std::string& name);

    /// Removes every registration of `target`; returns how many were removed.
    int removeAllObservers(Ref* target);

    /// Calls every registration for `name` whose sender matches (either side null matches any).
    /// Works from a snapshot taken when the post starts: observers added during the post are
    /// first called by the next post; observers removed during it are still called by it when
    /// they stand later in the list.
    void postNotification(const std::string& name, Ref* sender = nullptr);

    /// Whether (target, name, sender) is registered.
    bool observerExisted(Ref* target, const std::string& name, Ref* sender) const;

    /// Number of registrations.
    int getObserverCount() const;

    __NotificationCenter();
    ~__NotificationCenter() override;

private:
    NotificationObserver* observerAt(long long index) const;

    __Array* _observers = nullptr;
};

}  // namespace engine
