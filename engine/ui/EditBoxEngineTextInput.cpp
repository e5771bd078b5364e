/*
 * Implements a text input with engine labels and the typed text that the IME dispatcher delivers.
 * Typing enters through insertText() or deleteBackward(), which ask the listener, change _text,
 * redraw, start the place holder's fade and then tell the listener. setText() takes the same path
 * without the listener. Gaining and losing the keyboard go through the dispatcher, whose current
 * delegate is the one record of which view is being edited.
 */
#include "ui/EditBoxEngineTextInput.h"

#include <algorithm>

#include "action/FadeTo.h"
#include "platform/GLView.h"
#include "platform/IMEDispatcher.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "text/Label.h"
#include "ui/UICCTextField.h"

namespace engine::ui {

namespace {
namespace engine_text_input {

constexpr const char* kBullet = "\xe2\x80\xa2";  // U+2022
constexpr float kInset = 5.0f;
const Color4B kPlaceholderColor(191, 191, 191, 255);

void setKeyboardOpen(bool open)
{
    if (GLView* view = Director::getInstance()->getOpenGLView()) {
        view->setIMEKeyboardState(open);
    }
}

/// The byte offset where the last UTF-8 character of `text` starts (0 for an empty text).
std::size_t lastCharacterStart(const std::string& text)
{
    std::size_t start = text.size();
    while (start > 0) {
        --start;
        // UTF-8 continuation bytes look like 10xxxxxx, so the mask leaves 0x80 for them. With "a"
        // followed by the three bytes E2 82 AC, the walk passes offsets 3 and 2 and stops at 1,
        // where E2 masks to C0.
        if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) {
            break;
        }
    }
    return start;
}

}  // namespace engine_text_input
}  // namespace

std::unique_ptr<EditBoxTextInput> createPlatformTextInput(EditBoxTextInput::Kind kind, const Rect& frame)
{
    return std::make_unique<EditBoxEngineTextInput>(kind, frame);
}

EditBoxEngineTextInput::EditBoxEngineTextInput(Kind kind, const Rect& frame) : _kind(kind), _frame(frame)
{
    _label = Label::create();
    // The view's own reference, released in the destructor, keeps the label alive while
    // removeFromScreen() has it out of the scene.
    _label->retain();
    if (_kind == Kind::MULTI_LINE) {
        _placeholderLabel = Label::create();
        _placeholderLabel->retain();
        _placeholderLabel->setTextColor(engine_text_input::kPlaceholderColor);
        _placeholderLabel->setOpacity(0);
    }
    placeLabel();
    refreshLabel();
}

EditBoxEngineTextInput::~EditBoxEngineTextInput()
{
    // The keyboard may belong to another box by now, so it is closed only if this view still holds
    // it.
    if (IMEDispatcher::sharedDispatcher()->getCurrentDelegate() == this) {
        engine_text_input::setKeyboardOpen(false);
    }
    for (Label* label : labels()) {
        if (label == nullptr) continue;
        label->removeFromParent();
        label->release();
    }
}

// ---- showing ---------------------------------------------------------------------------------

void EditBoxEngineTextInput::refreshLabel()
{
    if (_placeholderLabel) {
        _placeholderLabel->setString(_placeholder);
    }
    // With a place holder label, this label just goes blank; showing the place holder is a matter
    // of opacity, handled by textChanged() and setPlaceholder().
    if (_text.empty() && _placeholderLabel) {
        _label->setString("");
        return;
    }
    // A single-line view has one label for both roles, so the colour has to change along with the
    // string, here and back again below.
    if (_text.empty()) {
        _label->setTextColor(engine_text_input::kPlaceholderColor);
        _label->setString(_placeholder);
        return;
    }
    _label->setTextColor(_textColor);
    if (!_secure) {
        _label->setString(_text);
        return;
    }
    std::string bullets;
    // Counted in characters, not bytes, so a two-byte letter gives one bullet.
    for (int i = UICCTextField::characterCount(_text); i > 0; --i) {
        bullets += engine_text_input::kBullet;
    }
    _label->setString(bullets);
}

void EditBoxEngineTextInput::placeLabel()
{
    using engine_text_input::kInset;
    if (_kind == Kind::MULTI_LINE) {
        for (Label* label : labels()) {
            if (!label) continue;
            label->setAnchorPoint(Vec2(0.0f, 1.0f));
            // The wrap width leaves an inset on either side and stops at zero: a frame 200 wide
            // gives 190, one 6 wide gives 0 rather than -4.
            label->setDimensions(std::max(_frame.size.width - 2 * kInset, 0.0f), 0.0f);
            // The anchor is the top left corner, so lines grow downwards from the top edge. A
            // 200x100 frame at (10, 20) puts it at (15, 115).
            label->setPosition(Vec2(_frame.origin.x + kInset, _frame.getMaxY() - kInset));
        }
    } else {
        _label->setAnchorPoint(Vec2(0.0f, 0.5f));
        _label->setPosition(Vec2(_frame.origin.x + kInset, _frame.getMidY()));
    }
}

// The listener is neither asked nor told, which lets it call this from textInputDidChange()
// without starting another round.
void EditBoxEngineTextInput::setText(const std::string& text)
{
    _text = text;
    refreshLabel();
    textChanged();
}

void EditBoxEngineTextInput::setPlaceholder(const std::string& text)
{
    _placeholder = text;
    refreshLabel();
    // An empty view shows its place holder at once.
    if (_placeholderLabel && _text.empty() && !_placeholder.empty()) {
        // A fade still running would overwrite the opacity set next.
        _placeholderLabel->stopAllActions();
        _placeholderLabel->setOpacity(255);
    }
}

void EditBoxEngineTextInput::textChanged()
{
    if (!_placeholderLabel || _placeholder.empty()) {
        return;
    }
    // Ends the previous fade first, so that quick typing and deleting do not leave two fades
    // pulling the opacity in opposite directions.
    _placeholderLabel->stopAllActions();
    _placeholderLabel->runAction(FadeTo::create(kPlaceholderFadeSeconds, _text.empty() ? 255 : 0));
}

void EditBoxEngineTextInput::setFont(const std::string& name, float size)
{
    // Stored even when an empty name or a size of zero or less leaves the labels untouched; an
    // empty fontName() later tells the owner that no font was chosen.
    _fontName = name;
    _fontSize = size;
    for (Label* label : labels()) {
        if (label == nullptr) continue;
        if (!name.empty()) {
            label->setSystemFontName(name);
        }
        if (size > 0.0f) {
            label->setSystemFontSize(size);
        }
    }
}

void EditBoxEngineTextInput::setTextColor(const Color4B& color)
{
    _textColor = color;
    _hasTextColor = true;
    // Goes through refreshLabel() because an empty single-line view must keep the grey of its
    // place holder.
    refreshLabel();
}

void EditBoxEngineTextInput::setSecureTextEntry(bool secure)
{
    _secure = secure;
    refreshLabel();
}

void EditBoxEngineTextInput::setVisible(bool visible)
{
    for (Label* label : labels()) {
        if (label) label->setVisible(visible);
    }
}

bool EditBoxEngineTextInput::isVisible() const
{
    return _label->isVisible();
}

void EditBoxEngineTextInput::setFrame(const Rect& frame)
{
    _frame = frame;
    placeLabel();
}

// ---- screen and keyboard ---------------------------------------------------------------------

void EditBoxEngineTextInput::addToScreen()
{
    Scene* scene = Director::getInstance()->getRunningScene();
    for (Label* label : labels()) {
        if (!label) continue;
        // A label that already has a parent stays there, so repeated calls do not add it twice.
        // Without a running scene it is just made visible.
        if (!label->getParent() && scene) {
            scene->addChild(label);
        }
        label->setVisible(true);
    }
}

void EditBoxEngineTextInput::removeFromScreen()
{
    for (Label* label : labels()) {
        if (label) label->removeFromParent();
    }
}

bool EditBoxEngineTextInput::becomeFirstResponder()
{
    // A view already being edited succeeds at once, without asking to attach again.
    if (isFirstResponder()) {
        return true;
    }
    if (!attachWithIME()) {
        return false;
    }
    engine_text_input::setKeyboardOpen(true);
    return true;
}

bool EditBoxEngineTextInput::resignFirstResponder()
{
    // A view that is not being edited stops here, so a second resignation does not reach the
    // listener.
    if (!isFirstResponder() || !detachWithIME()) {
        return false;
    }
    // The end of editing may have handed the keyboard to another box (or closed this one): the
    // keyboard stays open while a box holds it.
    if (IMEDispatcher::sharedDispatcher()->getCurrentDelegate() == nullptr) {
        engine_text_input::setKeyboardOpen(false);
    }
    return true;
}

bool EditBoxEngineTextInput::isFirstResponder() const
{
    return IMEDispatcher::sharedDispatcher()->getCurrentDelegate() == this;
}

bool EditBoxEngineTextInput::canAttachWithIME()
{
    return !_listener || _listener->textInputShouldBeginEditing();
}

bool EditBoxEngineTextInput::canDetachWithIME()
{
    // The listener may do its end-of-editing work inside this question. With no listener the
    // answer is yes and nobody is told, which owners use to let go of a view quietly.
    return !_listener || _listener->textInputShouldEndEditing();
}

// ---- typing ----------------------------------------------------------------------------------

void EditBoxEngineTextInput::insertText(const char* text, std::size_t length)
{
    if (!text) {
        return;
    }
    std::string typed(text, length);
    // In a single-line view "ab\ncd" inserts "ab", drops "cd" and then signals Return; a lone line
    // feed inserts nothing.
    const std::size_t lineFeed = _kind == Kind::SINGLE_LINE ? typed.find('\n') : std::string::npos;
    if (lineFeed != std::string::npos) {
        typed.resize(lineFeed);
    }
    if (!typed.empty()) {
        append(typed);
    }
    // Comes after the insertion, so the text before the line feed is already in place when the
    // listener ends editing.
    if (lineFeed != std::string::npos && _listener) {
        _listener->textInputShouldReturn();
    }
}

void EditBoxEngineTextInput::append(const std::string& text)
{
    const auto end = std::size_t(UICCTextField::characterCount(_text));
    // Positions are in characters and typing goes to the end, so the change is an insertion at the
    // current count that replaces nothing.
    if (_listener && !_listener->textInputShouldChange(end, 0, text)) {
        return;
    }
    _text += text;
    refreshLabel();
    textChanged();
    if (_listener) {
        _listener->textInputDidChange();
    }
}

void EditBoxEngineTextInput::deleteBackward()
{
    // Also keeps count - 1 below from wrapping round on an empty text.
    if (_text.empty()) {
        return;
    }
    const auto count = std::size_t(UICCTextField::characterCount(_text));
    if (_listener && !_listener->textInputShouldChange(count - 1, 1, "")) {
        return;
    }
    // The listener was told of one character, but the erase works in bytes, from the start of that
    // character to the end.
    _text.erase(engine_text_input::lastCharacterStart(_text));
    refreshLabel();
    textChanged();
    if (_listener) {
        _listener->textInputDidChange();
    }
}

}  // namespace engine::ui
