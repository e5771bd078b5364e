#pragma once

#include <cstddef>
#include <memory>

namespace engine {

class IMEDelegate;
struct IMEKeyboardNotificationInfo;

/// The process-wide registry of every IME delegate (newest first) with at most one attached
/// delegate, which receives typed text. Attaching is a handshake: the outgoing delegate must
/// agree to detach and the incoming one to attach. Engine thread only.
class IMEDispatcher {
public:
    /// The dispatcher, created on first use.
    static IMEDispatcher* sharedDispatcher();

    /// Registers `delegate` at the front; null or already registered delegates are ignored.
    void addDelegate(IMEDelegate* delegate);
    /// Unregisters `delegate` (the attached one is simply forgotten, without didDetach).
    void removeDelegate(IMEDelegate* delegate);
    /// Makes `delegate` the attached one; false when it is unknown or either side refuses.
    bool attachDelegateWithIME(IMEDelegate* delegate);
    /// Detaches `delegate`; false when it is not the attached one or refuses.
    bool detachDelegateWithIME(IMEDelegate* delegate);

    /// Gives typed text to the attached delegate; nothing for null text, length 0 or no delegate.
    void dispatchInsertText(const char* text, std::size_t length);
    /// Gives a backspace to the attached delegate, when there is one.
    void dispatchDeleteBackward();

    /// The four keyboard notifications, delivered to every delegate, newest first.
    void dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info);

    /// The attached delegate, or null.
    IMEDelegate* getCurrentDelegate() const;
    /// Whether `delegate` is registered.
    bool hasDelegate(IMEDelegate* delegate) const;

    ~IMEDispatcher();

private:
    IMEDispatcher();
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
