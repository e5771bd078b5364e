#pragma once

#include <string>

#include "base/Ref.h"

namespace engine {

/// A member function of a Ref subclass taking one object: what a notification calls.
using SEL_CallFuncO = void (Ref::*)(Ref*);

/// Turns `&Class::method` (a `void (Ref*)` member of a Ref subclass) into a SEL_CallFuncO.
template <class T>
SEL_CallFuncO callFuncOSelector(void (T::*method)(Ref*))
{
    return static_cast<SEL_CallFuncO>(method);
}

/// One registration with the notification centre: a target's member function called for a
/// notification name, optionally restricted to one sender. Neither target nor sender is retained.
class NotificationObserver : public Ref {
public:
    NotificationObserver(Ref* target, SEL_CallFuncO selector, std::string name, Ref* sender);

    /// Calls the selector on the target with `object`, or with the registered sender when
    /// `object` is null; nothing when there is no target or selector.
    void performSelector(Ref* object);

    Ref* getTarget() const { return _target; }
    SEL_CallFuncO getSelector() const { return _selector; }
    const std::string& getName() const { return _name; }
    Ref* getSender() const { return _sender; }
    /// Script handler number; 0 in this system (observers with another number are never called).
    int getHandler() const { return _handler; }
    void setHandler(int handler) { _handler = handler; }

private:
    Ref* _target;
    SEL_CallFuncO _selector;
    std::string _name;
    Ref* _sender;
    int _handler = 0;
};

}  // namespace engine
