#pragma once

#include <optional>
#include <string>

#include "math/Rect.h"
#include "platform/IMEDelegate.h"

namespace engine {

class CCEAGLView;

/// The platform view's keyboard client: typed text, backspaces and committed input-method
/// text go to the IME dispatcher; keyboard show/hide notifications are converted from view
/// points to design points and passed to every IME delegate. On this platform the window's
/// key events (and scripted input in headless runs) enter through `insertText`,
/// `deleteBackward` and `onKeyboardNotification`.
class ViewTextInput {
public:
    /// The four keyboard notifications.
    enum class KeyboardNotification { WILL_SHOW, DID_SHOW, WILL_HIDE, DID_HIDE };

    /// Text input of `view` (which outlives it); `view`'s frame is the base of keyboard shifts.
    explicit ViewTextInput(const CCEAGLView& view);

    /// Whether the view may take keyboard input (drops pending marked text first).
    bool canBecomeFirstResponder();
    /// Takes keyboard input; true.
    bool becomeFirstResponder();
    /// Gives keyboard input up; true.
    bool resignFirstResponder();
    /// Whether keyboard input currently reaches the view.
    bool isFirstResponder() const { return !_inputHeldElsewhere; }
    /// No document model: always false.
    bool hasText() const { return false; }

    /// Sends `text` (UTF-8) to the attached delegate, dropping pending marked text.
    void insertText(const std::string& text);
    /// Sends a backspace to the attached delegate, dropping pending marked text.
    void deleteBackward();
    /// Holds provisional input-method text until it is committed.
    void setMarkedText(const std::string& text);
    /// Commits the marked text, when there is one, as typed text.
    void unmarkText();
    /// The pending marked text, if any.
    const std::optional<std::string>& markedText() const { return _markedText; }

    /// A keyboard notification with the keyboard's frames in view points (origin top left)
    /// and the animation's duration: converted to design points and dispatched.
    void onKeyboardNotification(KeyboardNotification kind, const Rect& begin, const Rect& end, double duration);
    /// Whether the keyboard is fully shown (from did-show to did-hide).
    bool isKeyboardShown() const { return _keyboardShown; }
    /// The caret rectangle reported to the text system (zero while hidden).
    const Rect& caretRectForPosition() const { return _caretRect; }
    /// Posts the stored will-show notification again (another field was tapped); false when
    /// none is stored.
    bool doAnimationWhenAnotherEditBeClicked();
    /// Where the view's frame moves to stay clear of a keyboard `distance` points high: the
    /// original frame raised by the distance (clamped at 0, scaled to view points).
    Rect doAnimationWhenKeyboardMoveWithDuration(float duration, float distance);
    /// The view's current frame after keyboard shifts.
    const Rect& frame() const { return _frame; }

    /// Point size of the platform's small system font, used to place the caret.
    static constexpr float kSmallSystemFontSize = 12.0f;

private:
    struct StoredNotification {
        Rect begin;
        Rect end;
        double duration = 0.0;
    };
    IMEKeyboardNotificationInfo toDesignPoints(const Rect& begin, const Rect& end, double duration) const;

    const CCEAGLView& _view;
    bool _inputHeldElsewhere = true;
    std::optional<std::string> _markedText;
    Rect _caretRect;
    Rect _originalRect;
    Rect _frame;
    std::optional<StoredNotification> _keyboardShowNotification;
    bool _keyboardShown = false;
};

}  // namespace engine
