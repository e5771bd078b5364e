#pragma once

#include <string>

#include "math/Rect.h"

namespace engine {

/// The keyboard's frames before and after its animation, in design points with the origin at
/// the bottom left of the design area, and the animation's duration in seconds.
struct IMEKeyboardNotificationInfo {
    Rect begin;
    Rect end;
    float duration = 0.0f;
};

/// Anything that can receive keyboard text. A delegate registers with the IME dispatcher for
/// its whole life; at most one delegate (the attached one) receives typed text at a time.
class IMEDelegate {
public:
    virtual ~IMEDelegate();

    /// Asks the dispatcher to make this the attached delegate; false when refused.
    virtual bool attachWithIME();
    /// Asks the dispatcher to detach this delegate; false when it is not attached or refuses.
    virtual bool detachWithIME();

protected:
    friend class IMEDispatcher;

    /// Whether this delegate accepts becoming the attached one (false here).
    virtual bool canAttachWithIME() { return false; }
    /// Called after this delegate became the attached one.
    virtual void didAttachWithIME() {}
    /// Whether this delegate accepts being detached (false here).
    virtual bool canDetachWithIME() { return false; }
    /// Called after this delegate was detached.
    virtual void didDetachWithIME() {}
    /// Receives `length` bytes of UTF-8 text typed by the user.
    virtual void insertText(const char* /*text*/, std::size_t /*length*/) {}
    /// Receives a backspace.
    virtual void deleteBackward() {}
    /// The text the delegate holds ("" here).
    virtual const std::string& getContentText();

    virtual void keyboardWillShow(IMEKeyboardNotificationInfo& /*info*/) {}
    virtual void keyboardDidShow(IMEKeyboardNotificationInfo& /*info*/) {}
    virtual void keyboardWillHide(IMEKeyboardNotificationInfo& /*info*/) {}
    virtual void keyboardDidHide(IMEKeyboardNotificationInfo& /*info*/) {}

    /// Registers the delegate with the dispatcher.
    IMEDelegate();
};

}  // namespace engine
