#include "platform/IMEDispatcher.h"

#include <algorithm>
#include <list>

#include "platform/IMEDelegate.h"

namespace engine {

struct IMEDispatcher::Impl {
    std::list<IMEDelegate*> delegates;  // newest first, not owned
    IMEDelegate* current = nullptr;
    IMEDelegate* askedToDetach = nullptr;  // whose canDetachWithIME is running

    /// Asks `delegate` whether it lets go of the IME. Its answer may attach another delegate (an
    /// owner handing the keyboard on when editing ends), which asks again: a delegate already
    /// being asked is not asked once more, or the two questions would call each other for ever.
    bool askToDetach(IMEDelegate* delegate)
    {
        if (delegate == askedToDetach) return true;
        IMEDelegate* const outer = askedToDetach;
        askedToDetach = delegate;
        const bool agreed = delegate->canDetachWithIME();
        askedToDetach = outer;
        return agreed;
    }

    bool contains(IMEDelegate* delegate) const
    {
        return std::find(delegates.begin(), delegates.end(), delegate) != delegates.end();
    }
};

IMEDispatcher::IMEDispatcher() : _impl(std::make_unique<Impl>()) {}
IMEDispatcher::~IMEDispatcher() = default;

IMEDispatcher* IMEDispatcher::sharedDispatcher()
{
    static IMEDispatcher instance;
    return &instance;
}

void IMEDispatcher::addDelegate(IMEDelegate* delegate)
{
    if (!delegate || _impl->contains(delegate)) return;
    _impl->delegates.push_front(delegate);
}

void IMEDispatcher::removeDelegate(IMEDelegate* delegate)
{
    if (!delegate || !_impl->contains(delegate)) return;
    if (_impl->current == delegate) _impl->current = nullptr;
    _impl->delegates.remove(delegate);
}

bool IMEDispatcher::attachDelegateWithIME(IMEDelegate* delegate)
{
    // 1.
    if (!delegate || !_impl->contains(delegate)) return false;
    IMEDelegate* old = _impl->current;
    // 2. The attached delegate must let go first, then the new one must accept.
    if (old) {
        if (!_impl->askToDetach(old)) return false;
        // The answer may have detached or destroyed the old delegate, or destroyed this one:
        // start again from the delegates as they now are.
        if (_impl->current != old) return _impl->current == delegate || attachDelegateWithIME(delegate);
        if (!delegate->canAttachWithIME()) return false;
        _impl->current = nullptr;
        old->didDetachWithIME();
        _impl->current = delegate;
        delegate->didAttachWithIME();
        return true;
    }
    // 3.
    if (!delegate->canAttachWithIME()) return false;
    _impl->current = delegate;
    delegate->didAttachWithIME();
    return true;
}

bool IMEDispatcher::detachDelegateWithIME(IMEDelegate* delegate)
{
    if (!delegate || _impl->current != delegate) return false;
    const bool agreed = _impl->askToDetach(delegate);
    // The answer may already have detached it (another delegate took over, or it was destroyed):
    // it is not touched again.
    if (_impl->current != delegate) return true;
    if (!agreed) return false;
    _impl->current = nullptr;
    delegate->didDetachWithIME();
    return true;
}

void IMEDispatcher::dispatchInsertText(const char* text, std::size_t length)
{
    if (!text || length == 0 || !_impl->current) return;
    _impl->current->insertText(text, length);
}

void IMEDispatcher::dispatchDeleteBackward()
{
    if (_impl->current) _impl->current->deleteBackward();
}

namespace {
namespace ime_dispatch {

/// Calls `notify` on every delegate in list order; works on a snapshot so that a delegate
/// destroyed or created by a handler does not disturb the walk.
template <typename Notify>
void notifyAll(const std::list<IMEDelegate*>& delegates, Notify&& notify)
{
    const std::list<IMEDelegate*> snapshot = delegates;
    for (IMEDelegate* delegate : snapshot) {
        if (std::find(delegates.begin(), delegates.end(), delegate) != delegates.end()) notify(delegate);
    }
}

}  // namespace ime_dispatch
}  // namespace

void IMEDispatcher::dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info)
{
    ime_dispatch::notifyAll(_impl->delegates, [&](IMEDelegate* d) { d->keyboardWillShow(info); });
}

void IMEDispatcher::dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info)
{
    ime_dispatch::notifyAll(_impl->delegates, [&](IMEDelegate* d) { d->keyboardDidShow(info); });
}

void IMEDispatcher::dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info)
{
    ime_dispatch::notifyAll(_impl->delegates, [&](IMEDelegate* d) { d->keyboardWillHide(info); });
}

void IMEDispatcher::dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info)
{
    ime_dispatch::notifyAll(_impl->delegates, [&](IMEDelegate* d) { d->keyboardDidHide(info); });
}

IMEDelegate* IMEDispatcher::getCurrentDelegate() const
{
    return _impl->current;
}

bool IMEDispatcher::hasDelegate(IMEDelegate* delegate) const
{
    return _impl->contains(delegate);
}

// ---- IMEDelegate's registration and base behaviour ---------------------------------------------

IMEDelegate::IMEDelegate()
{
    IMEDispatcher::sharedDispatcher()->addDelegate(this);
}

IMEDelegate::~IMEDelegate()
{
    IMEDispatcher::sharedDispatcher()->removeDelegate(this);
}

bool IMEDelegate::attachWithIME()
{
    return IMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this);
}

bool IMEDelegate::detachWithIME()
{
    return IMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this);
}

const std::string& IMEDelegate::getContentText()
{
    static const std::string empty;
    return empty;
}

}  // namespace engine
