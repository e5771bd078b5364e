/*
 * Connects an edit box to the text input of the platform. Settings flow down to the current input,
 * and the input's questions and reports flow back through the listener methods to the EditBoxImpl,
 * which passes them to its delegate. The input is replaced when the input mode needs the other
 * kind, single-line or multi-line, and setTextInput() carries the user's text and settings across.
 * The constructor creates the first input, which the setters rely on.
 */
#include "ui/EditBoxPlatformView.h"

#include "ui/EditBoxImpl.h"
#include "platform/PlatformBackend.h"
#include "scene/Director.h"
#include "scene/Scheduler.h"
#include "ui/UICCTextField.h"

namespace engine::ui {

namespace {
namespace edit_box_platform {

// Keyboard types by input mode (modes 6 and above: the default keyboard).
constexpr int kDefaultKeyboard = 0;
constexpr int kKeyboardTypes[] = {kDefaultKeyboard, 7, 8, 5, 3, 8};
// Return key types by return type (others: the default key).
constexpr int kReturnKeyTypes[] = {0, 9, 7, 6, 1};
constexpr int kNoAutocorrection = 1;
// A box 30 high starts with a font size of 20.
constexpr float kDefaultFontShare = 2.0f / 3.0f;

template <std::size_t N>
int lookUp(const int (&table)[N], int index, int otherwise)
{
    // In the keyboard table index 3 gives 5, while -1 or 6 gives `otherwise`. The sign is tested
    // before the cast to an unsigned size.
    return index >= 0 && std::size_t(index) < N ? table[index] : otherwise;
}

}  // namespace edit_box_platform
}  // namespace

EditBoxPlatformView::EditBoxPlatformView(const Rect& frame, EditBoxImpl* editBox)
    : _editBox(editBox), _frameRect(frame)
{
    createMultiLineTextField();
}

EditBoxPlatformView::~EditBoxPlatformView()
{
    if (_textInput) {
        // Detached from the listener first, so that resigning in the destructor reports no end of
        // editing to the edit box.
        _textInput->setListener(nullptr);
        _textInput->resignFirstResponder();
        _textInput->removeFromScreen();
    }
}

int EditBoxPlatformView::keyboardTypeForInputMode(int mode)
{
    return edit_box_platform::lookUp(edit_box_platform::kKeyboardTypes, mode, edit_box_platform::kDefaultKeyboard);
}

int EditBoxPlatformView::returnKeyTypeForReturnType(int type)
{
    return edit_box_platform::lookUp(edit_box_platform::kReturnKeyTypes, type, 0);
}

// ---- views -----------------------------------------------------------------------------------

void EditBoxPlatformView::setTextInput(std::unique_ptr<EditBoxTextInput> input)
{
    if (!input || input == _textInput) {
        return;
    }
    // Stays hidden until setVisible() or addToScreen() shows it.
    input->setVisible(false);
    input->setReturnKeyType(returnKeyTypeForReturnType(DEFAULT));
    input->setListener(this);
    EditBoxTextInput* old = _textInput.get();
    // The flag tells a colour that was set from the input's own default; without one the new input
    // gets white.
    input->setTextColor(old && old->hasTextColor() ? old->textColor() : Color4B::WHITE);
    input->setText(old ? old->text() : "");
    input->setPlaceholder(old ? old->placeholder() : "");
    if (old && !old->fontName().empty()) {
        input->setFont(old->fontName(), old->fontSize());
    } else {
        // No font was named so far, so only a size is given, derived from the height of the box.
        // The empty name leaves the label's font name alone.
        input->setFont("", _frameRect.size.height * edit_box_platform::kDefaultFontShare);
    }
    if (old) {
        // An edit in progress ends here with its full report. That must come before the move
        // below, because textInputShouldEndEditing() reads the final text from _textInput, which
        // is still the old input, and before the listener is cleared, or the end would go
        // unreported.
        old->resignFirstResponder();
        old->setListener(nullptr);
        old->removeFromScreen();
    }
    // Destroys the old input, so `old` must not be used from here on.
    _textInput = std::move(input);
    // These two act on _textInput, hence their place after the move. They give the new input the
    // remembered flag and replace the default return key set above.
    setInputFlag(_dataInputMode);
    setReturnType(_keyboardReturnType);
}

void EditBoxPlatformView::createSingleLineTextField()
{
    setTextInput(createPlatformTextInput(EditBoxTextInput::Kind::SINGLE_LINE, _frameRect));
}

void EditBoxPlatformView::createMultiLineTextField()
{
    setTextInput(createPlatformTextInput(EditBoxTextInput::Kind::MULTI_LINE, _frameRect));
}

// ---- settings --------------------------------------------------------------------------------

void EditBoxPlatformView::setFont(const std::string& name, float size)
{
    _textInput->setFont(name, size);
}

void EditBoxPlatformView::setTextColor(const Color4B& color)
{
    _textInput->setTextColor(color);
}

void EditBoxPlatformView::setInputMode(int mode)
{
    if (mode == ANY) {
        // The input is replaced only when its kind differs; otherwise an edit in progress goes on
        // undisturbed.
        if (_textInput->kind() != EditBoxTextInput::Kind::MULTI_LINE) {
            createMultiLineTextField();
        }
        _textInput->setKeyboardType(edit_box_platform::kDefaultKeyboard);
        return;
    }
    if (_textInput->kind() != EditBoxTextInput::Kind::SINGLE_LINE) {
        createSingleLineTextField();
    }
    // Set after a possible replacement, since setTextInput() does not carry the keyboard type
    // over.
    _textInput->setKeyboardType(keyboardTypeForInputMode(mode));
}

void EditBoxPlatformView::setInputFlag(int flag)
{
    // Remembered so that setTextInput() can apply it to a later input.
    _dataInputMode = flag;
    switch (flag) {
    case PASSWORD: _textInput->setSecureTextEntry(true); break;
    case SENSITIVE: _textInput->setAutocorrectionType(edit_box_platform::kNoAutocorrection); break;
    case INITIAL_CAPS_WORD: _textInput->setAutocapitalizationType(1); break;
    case INITIAL_CAPS_SENTENCE: _textInput->setAutocapitalizationType(2); break;
    case INITIAL_CAPS_ALL_CHARACTERS: _textInput->setAutocapitalizationType(3); break;
    default: break;
    }
}

void EditBoxPlatformView::setReturnType(int type)
{
    _keyboardReturnType = type;
    _textInput->setReturnKeyType(returnKeyTypeForReturnType(type));
}

void EditBoxPlatformView::setText(const std::string& text)
{
    // The input does not call its listener for this, so the delegate hears nothing of text set by
    // code.
    _textInput->setText(text);
}

std::string EditBoxPlatformView::text() const
{
    return _textInput ? _textInput->text() : std::string();
}

void EditBoxPlatformView::setVisible(bool visible)
{
    _textInput->setVisible(visible);
}

std::string EditBoxPlatformView::getDefaultFontName() const
{
    return _textInput ? _textInput->fontName() : std::string();
}

void EditBoxPlatformView::setPlaceHolder(const std::string& text)
{
    _textInput->setPlaceholder(text);
}

void EditBoxPlatformView::setPosition(const Vec2& origin)
{
    Rect frame = _textInput->frame();
    frame.origin = origin;
    _textInput->setFrame(frame);
}

void EditBoxPlatformView::setContentSize(const Size& size)
{
    Rect frame = _textInput->frame();
    frame.size = size;
    _textInput->setFrame(frame);
}

// ---- keyboard and editing --------------------------------------------------------------------

void EditBoxPlatformView::openKeyboard()
{
    // Also makes the input visible, which setTextInput() had hidden.
    _textInput->addToScreen();
    _textInput->becomeFirstResponder();
}

void EditBoxPlatformView::closeKeyboard()
{
    // Off the screen first: the end of editing that the resignation reports may close the box.
    _textInput->removeFromScreen();
    _textInput->resignFirstResponder();
}

bool EditBoxPlatformView::textInputShouldReturn()
{
    // Leads to textInputShouldEndEditing(), which reports the final text. The line feed itself was
    // already cut off by the input.
    _textInput->resignFirstResponder();
    return false;
}

void EditBoxPlatformView::doAnimationWhenKeyboardMove(float duration, float distance)
{
    platform_backend::moveViewForKeyboard(duration, distance);
}

bool EditBoxPlatformView::animationSelector() { return platform_backend::replayKeyboardShow(); }

bool EditBoxPlatformView::textInputShouldBeginEditing()
{
    _editState = true;
    // With the keyboard already up (another edit box had it) the screen moves for this one on
    // the next frame.
    if (platform_backend::isKeyboardShown()) {
        // The function captures nothing, so it can still run if this view is gone by the next
        // frame.
        Director::getInstance()->getScheduler()->performFunctionInEngineThread(
            [] { platform_backend::replayKeyboardShow(); });
    }
    _editBox->editingDidBegin();
    return true;
}

bool EditBoxPlatformView::textInputShouldEndEditing()
{
    _editState = false;
    // A multi-line input refreshes the inactive text here, before the box stores the final text;
    // editingDidEnd() refreshes it once more afterwards.
    if (_textInput->kind() == EditBoxTextInput::Kind::MULTI_LINE) {
        _editBox->refreshInactiveText();
    }
    // The question doubles as the report: the box stores the text and runs its delegate and hook
    // before the answer, which does not refuse.
    _editBox->editingDidEnd(_textInput->text());
    return true;
}

bool EditBoxPlatformView::textInputShouldChange(std::size_t start, std::size_t length,
                                                const std::string& replacement)
{
    const int maximum = _editBox->getMaxLength();
    if (maximum < 0) {
        return true;
    }
    const auto current = std::size_t(UICCTextField::characterCount(_textInput->text()));
    // A range past the end of the text is refused, which also keeps current - length below from
    // dropping under zero.
    if (start + length > current) {
        return false;
    }
    // With a maximum of 5 and 4 characters present, typing "ab" gives 4 - 0 + 2 = 6 and is refused
    // as a whole, while deleting the last one gives 4 - 1 + 0 = 3 and passes.
    return current - length + std::size_t(UICCTextField::characterCount(replacement)) <= std::size_t(maximum);
}

void EditBoxPlatformView::textInputDidChange()
{
    const int maximum = _editBox->getMaxLength();
    const std::string& current = _textInput->text();
    if (maximum >= 0 && UICCTextField::characterCount(current) > maximum) {
        // Cut on whole characters, never inside one.
        _textInput->setText(UICCTextField::firstCharacters(current, maximum));
    }
    // Reported after the cut, so the box and its delegate receive the text that is really shown.
    _editBox->editingChanged(_textInput->text());
}

}  // namespace engine::ui
