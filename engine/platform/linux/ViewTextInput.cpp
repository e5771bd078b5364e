/*
 * Connects a view's text input and on-screen keyboard events to the shared IMEDispatcher. Text
 * being composed is held here as marked text and reaches the dispatcher once it is committed.
 * Keyboard rectangles arrive in view points and are converted to design points before they are
 * dispatched, while the last show event is kept unconverted so it can be replayed. Moving the view
 * for the keyboard runs the conversion the other way, from design points back to view points.
 */
#include "platform/linux/ViewTextInput.h"

#include <algorithm>

#include "platform/GLView.h"
#include "platform/IMEDispatcher.h"
#include "platform/linux/CCEAGLView.h"

namespace engine {

namespace {
namespace view_text_input {

Rect scaled(const Rect& rect, float sx, float sy)
{
    return Rect(rect.origin.x * sx, rect.origin.y * sy, rect.size.width * sx, rect.size.height * sy);
}

}  // namespace view_text_input
}  // namespace

ViewTextInput::ViewTextInput(const CCEAGLView& view)
    : _view(view), _originalRect(view.bounds()), _frame(view.bounds())
{
}

bool ViewTextInput::canBecomeFirstResponder()
{
    // Asking has a side effect: any composition in progress is dropped without being inserted.
    // After resignFirstResponder the answer stays false until becomeFirstResponder clears the
    // flag.
    _markedText.reset();
    return !_inputHeldElsewhere;
}

bool ViewTextInput::becomeFirstResponder()
{
    _inputHeldElsewhere = false;
    return true;
}

bool ViewTextInput::resignFirstResponder()
{
    _inputHeldElsewhere = true;
    return true;
}

void ViewTextInput::insertText(const std::string& text)
{
    // The committed text takes the place of the composition, so the marked text is discarded and
    // not sent as well.
    _markedText.reset();
    IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), text.size());
}

void ViewTextInput::deleteBackward()
{
    _markedText.reset();
    IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
}

void ViewTextInput::setMarkedText(const std::string& text)
{
    _markedText = text;
}

void ViewTextInput::unmarkText()
{
    if (!_markedText) return;
    // The copy is needed because reset destroys the stored string, and the composition is already
    // cleared when the dispatcher runs. Without marked text nothing is dispatched.
    const std::string text = *_markedText;
    _markedText.reset();
    IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), text.size());
}

IMEKeyboardNotificationInfo ViewTextInput::toDesignPoints(const Rect& beginInView, const Rect& endInView,
                                                          double duration) const
{
    // 1-2. View points, origin at the top left; the view is always upright here, so only the
    //      y axis flips (origin at the bottom left).
    const Size viewSize = _view.bounds().size;
    Rect begin = beginInView;
    Rect end = endInView;
    // The subtraction of the height moves the origin from the rectangle's top edge to its bottom
    // edge. In a view 600 high, a keyboard at y 400 with height 200 gets y 0.
    begin.origin.y = viewSize.height - begin.origin.y - begin.size.height;
    end.origin.y = viewSize.height - end.origin.y - end.size.height;
    // 3. Points to pixels.
    const float contentScale = _view.contentScaleFactor();
    begin = view_text_input::scaled(begin, contentScale, contentScale);
    end = view_text_input::scaled(end, contentScale, contentScale);
    // 4-5. Pixels to design points through the GL view's viewport and scales.
    if (const GLView* glView = _view.getGLView()) {
        const float viewportY = glView->getViewPortRect().origin.y;
        if (viewportY < 0.0f) {
            begin.origin.y += viewportY;
            // viewportY is negative here, so subtracting it enlarges the rectangle: -50 turns a
            // height of 200 into 250.
            begin.size.height -= viewportY;
            end.size.height -= viewportY;
        }
        // A zero scale falls back to 1 to avoid dividing by zero. With a content scale of 2 and a
        // view scale of 4, a height of 200 points becomes 400 pixels and then 100 design points.
        const float sx = glView->getScaleX() != 0.0f ? 1.0f / glView->getScaleX() : 1.0f;
        const float sy = glView->getScaleY() != 0.0f ? 1.0f / glView->getScaleY() : 1.0f;
        begin = view_text_input::scaled(begin, sx, sy);
        end = view_text_input::scaled(end, sx, sy);
    }
    // 6.
    IMEKeyboardNotificationInfo info;
    info.begin = begin;
    info.end = end;
    info.duration = float(duration);
    return info;
}

void ViewTextInput::onKeyboardNotification(KeyboardNotification kind, const Rect& begin, const Rect& end,
                                           double duration)
{
    IMEKeyboardNotificationInfo info = toDesignPoints(begin, end, duration);
    IMEDispatcher* dispatcher = IMEDispatcher::sharedDispatcher();
    // 7. By notification.
    switch (kind) {
    case KeyboardNotification::WILL_SHOW:
        // The raw view rectangles are stored, not `info`, so a replay converts them again with the
        // scales in force at that time. Hiding does not clear them.
        _keyboardShowNotification = StoredNotification{begin, end, duration};
        dispatcher->dispatchKeyboardWillShow(info);
        break;
    case KeyboardNotification::DID_SHOW:
        dispatcher->dispatchKeyboardDidShow(info);
        _caretRect = info.end;
        _caretRect.origin.y = _view.bounds().size.height - (info.end.origin.y + info.end.size.height + kSmallSystemFontSize);
        _caretRect.size.height = 0.0f;
        _keyboardShown = true;
        break;
    case KeyboardNotification::WILL_HIDE:
        dispatcher->dispatchKeyboardWillHide(info);
        break;
    case KeyboardNotification::DID_HIDE:
        // The caret is cleared before the dispatch, but _keyboardShown stays true until the
        // dispatch has returned.
        _caretRect = Rect::ZERO;
        dispatcher->dispatchKeyboardDidHide(info);
        _keyboardShown = false;
        break;
    }
}

bool ViewTextInput::doAnimationWhenAnotherEditBeClicked()
{
    if (!_keyboardShowNotification) return false;
    // A copy is passed because the WILL_SHOW case writes to the same field while it still holds
    // references to its arguments. Before the first show event there is nothing to replay and the
    // result is false.
    const StoredNotification stored = *_keyboardShowNotification;
    onKeyboardNotification(KeyboardNotification::WILL_SHOW, stored.begin, stored.end, stored.duration);
    return true;
}

Rect ViewTextInput::doAnimationWhenKeyboardMoveWithDuration(float /*duration*/, float distance)
{
    // Negative distances count as zero, which puts the frame back at its original place.
    distance = std::max(distance, 0.0f);
    if (const GLView* glView = _view.getGLView()) distance *= glView->getScaleY();
    if (_view.contentScaleFactor() > 0.0f) distance /= _view.contentScaleFactor();
    // The offset is taken from the original rectangle, so repeated calls do not add up. A distance
    // of 100 with a view scale of 4 and a content scale of 2 gives 200 points, moving an origin y
    // of 0 to -200.
    _frame = Rect(_originalRect.origin.x, _originalRect.origin.y - distance, _originalRect.size.width,
                  _originalRect.size.height);
    return _frame;
}

}  // namespace engine
