/*
 * Wraps an inner UICCTextField, the renderer, as a widget. Setters pass text, font and limits down
 * to it and end in textChanged, which hands the new text size to the widget and marks the layout
 * stale until adaptRenderers runs. Touches attach or detach the keyboard. What the keyboard then
 * does comes back as flags on the renderer, which update polls and turns into listener calls, so
 * onEnter has to schedule update for events to flow.
 */
#include "ui/TextField.h"

#include "storage/FileUtils.h"
#include "ui/UICCTextField.h"

namespace engine::ui {

namespace {
namespace text_field_widget {
constexpr int kRendererZOrder = -1;
constexpr int kRendererTag = -1;
constexpr int kSystemFont = 0;
constexpr int kTrueTypeFont = 1;
}  // namespace text_field_widget
}  // namespace

TextField* TextField::create()
{
    return createAutoreleased<TextField>();
}

TextField* TextField::create(const std::string& placeHolder, const std::string& fontName, int fontSize)
{
    // The name goes in before the size because setFontName settles _fontType, which setFontSize
    // reads to choose between the TrueType config and the system font size.
    return createWithInitializer<TextField>([&](TextField* field) {
        if (!field->init()) {
            return false;
        }
        field->setPlaceHolder(placeHolder);
        field->setFontName(fontName);
        field->setFontSize(fontSize);
        return true;
    });
}

bool TextField::init()
{
    if (!Widget::init()) {
        return false;
    }
    setTouchEnabled(true);
    return true;
}

void TextField::initRenderer()
{
    _textFieldRenderer = UICCTextField::create("input words here", "Thonburi", 20);
    addProtectedChild(_textFieldRenderer, text_field_widget::kRendererZOrder, text_field_widget::kRendererTag);
}

Widget* TextField::createCloneInstance()
{
    return TextField::create();
}

void TextField::onEnter()
{
    Widget::onEnter();
    // Events depend on this: the renderer only raises flags, and update is where they are read and
    // cleared.
    scheduleUpdate();
}

// ---- touch -----------------------------------------------------------------------------------

void TextField::setTouchSize(const Size& size)
{
    _touchWidth = size.width;
    _touchHeight = size.height;
}

bool TextField::hitTest(const Vec2& point, const Camera* camera, Vec3* hitPoint) const
{
    if (!_useTouchArea) {
        return Widget::hitTest(point, camera, hitPoint);
    }
    // The anchor spreads the difference between content and touch size. With content 200x40, touch
    // size 300x60 and anchor (0.5, 0.5), the area starts at (-50, -10) and overhangs equally on
    // all sides; with anchor (0, 0) it starts at the node's origin.
    const Rect area((_contentSize.width - _touchWidth) * _anchorPoint.x,
                    (_contentSize.height - _touchHeight) * _anchorPoint.y, _touchWidth, _touchHeight);
    return isScreenPointInRect(point, camera, getWorldToNodeTransform(), area, hitPoint);
}

bool TextField::onTouchBegan(Touch* touch, Event* event)
{
    // The base class handles the touch first and its answer is what the caller gets; whether the
    // keyboard attaches or detaches does not change the claim.
    const bool claimed = Widget::onTouchBegan(touch, event);
    if (_hitted) {
        attachWithIME();
    } else {
        onTouchOutside();
    }
    return claimed;
}

void TextField::onTouchOutside()
{
    detachWithIME();
}

bool TextField::attachWithIME()
{
    return _textFieldRenderer->attachWithIME();
}

bool TextField::detachWithIME()
{
    return _textFieldRenderer->detachWithIME();
}

// ---- text ------------------------------------------------------------------------------------

void TextField::textChanged()
{
    // Position and dimensions are not touched here. The flag defers that to adaptRenderers, so
    // several setters in a row cost one fitting.
    _textFieldRendererAdaptDirty = true;
    updateContentSizeWithTextureSize(_textFieldRenderer->getContentSize());
}

void TextField::setString(const std::string& text)
{
    // 1. Cut to the maximum, on whole characters.
    std::string value = text;
    // The cut is made here because the unmasked branch below calls the base setString directly and
    // so bypasses the limit in insertText. With a maximum of 3, "héllo" has 5 characters and
    // becomes "hél", which is 4 bytes.
    if (_textFieldRenderer->isMaxLengthEnabled() &&
        UICCTextField::characterCount(value) > _textFieldRenderer->getMaxLength()) {
        value = UICCTextField::firstCharacters(value, _textFieldRenderer->getMaxLength());
    }
    // 2. Masked text goes in as typed text.
    if (_textFieldRenderer->isPasswordEnabled()) {
        _textFieldRenderer->showPasswordMask(value);
        // The old text has to go first, since insertText appends and counts what is already there
        // against the maximum. Working on the copy in value matters here: setMaxLength and
        // setPasswordStyleText pass in getString(), a reference obtained from the very renderer
        // being cleared.
        _textFieldRenderer->TextFieldTTF::setString("");
        _textFieldRenderer->insertText(value.c_str(), value.size());
    } else {
        _textFieldRenderer->TextFieldTTF::setString(value);
    }
    // 3.
    textChanged();
}

const std::string& TextField::getString() const
{
    return _textFieldRenderer->getString();
}

void TextField::setPlaceHolder(const std::string& text)
{
    _textFieldRenderer->setPlaceHolder(text);
    textChanged();
}

const std::string& TextField::getPlaceHolder() const
{
    return _textFieldRenderer->getPlaceHolder();
}

void TextField::setFontName(const std::string& name)
{
    // The file lookup decides the font kind, so a name that matches no file falls through to the
    // system font branch.
    if (FileUtils::getInstance()->isFileExist(name)) {
        TTFConfig config = _textFieldRenderer->getTTFConfig();
        config.fontFilePath = name;
        // The stored size is written into the config so that a change of font keeps the size
        // chosen earlier.
        config.fontSize = float(_fontSize);
        _textFieldRenderer->setTTFConfig(config);
        _fontType = text_field_widget::kTrueTypeFont;
    } else {
        _textFieldRenderer->setSystemFontName(name);
        // The refresh is requested only on a switch away from TrueType, so the old _fontType must
        // be tested before it is overwritten below.
        if (_fontType == text_field_widget::kTrueTypeFont) {
            _textFieldRenderer->requestSystemFontRefresh();
        }
        _fontType = text_field_widget::kSystemFont;
    }
    _fontName = name;
    textChanged();
}

void TextField::setFontSize(int size)
{
    if (_fontType == text_field_widget::kTrueTypeFont) {
        TTFConfig config = _textFieldRenderer->getTTFConfig();
        config.fontSize = float(size);
        _textFieldRenderer->setTTFConfig(config);
    } else {
        _textFieldRenderer->setSystemFontSize(float(size));
    }
    _fontSize = size;
    textChanged();
}

void TextField::setMaxLengthEnabled(bool enabled)
{
    _textFieldRenderer->setMaxLengthEnabled(enabled);
}

bool TextField::isMaxLengthEnabled() const
{
    return _textFieldRenderer->isMaxLengthEnabled();
}

void TextField::setMaxLength(int length)
{
    _textFieldRenderer->setMaxLength(length);
    // Feeding the text back through setString applies the new maximum. If the limit is switched
    // off nothing is cut, but the text is still set again, and in password mode inserted again.
    setString(getString());
}

int TextField::getMaxLength() const
{
    return _textFieldRenderer->getMaxLength();
}

void TextField::setPasswordEnabled(bool enabled)
{
    // Only the mode changes here. Text already on display keeps its look until it is next set,
    // inserted or deleted from, which is when the mask is drawn.
    _textFieldRenderer->setPasswordEnabled(enabled);
}

bool TextField::isPasswordEnabled() const
{
    return _textFieldRenderer->isPasswordEnabled();
}

void TextField::setPasswordStyleText(const std::string& styleText)
{
    _textFieldRenderer->setPasswordStyleText(styleText);
    _passwordStyleText = styleText;
    setString(getString());
}

// ---- events ----------------------------------------------------------------------------------

void TextField::update(float /*delta*/)
{
    // Alive to the end: a callback may remove the field while later flags are still to be read.
    ScopedRetain guard(this);
    UICCTextField& field = *_textFieldRenderer;
    // Detach is handled before attach, so a field that lost and regained the keyboard within one
    // frame ends on the attach event. Each flag is a plain bool cleared after its callbacks:
    // several inserts in a frame give one event, and a flag raised again inside its own callback
    // is cleared along with it.
    if (field.getDetachWithIME()) {
        dispatchIMEEvent(EventType::DETACH_WITH_IME);
        field.setDetachWithIME(false);
    }
    if (field.getAttachWithIME()) {
        dispatchIMEEvent(EventType::ATTACH_WITH_IME);
        field.setAttachWithIME(false);
    }
    if (field.getDeleteBackward()) {
        // The size is brought up to date before the listeners run, so a callback that reads the
        // widget's layout sees the text after the change.
        textChanged();
        dispatchIMEEvent(EventType::DELETE_BACKWARD);
        field.setDeleteBackward(false);
    }
    if (field.getInsertText()) {
        textChanged();
        dispatchIMEEvent(EventType::INSERT_TEXT);
        field.setInsertText(false);
    }
}

void TextField::dispatchIMEEvent(EventType type)
{
    // Holds the field across all three calls, as an earlier listener may release it while the
    // later ones still receive this.
    ScopedRetain guard(this);
    _legacyListener(this, int(type));
    callReplaceable(_eventCallbackTextField, this, type);
    callReplaceable(_eventCallback, this, int(type));
}

// ---- fitting ---------------------------------------------------------------------------------

Node* TextField::getVirtualRenderer()
{
    return _textFieldRenderer;
}

Size TextField::getVirtualRendererSize() const
{
    return _textFieldRenderer->getContentSize();
}

void TextField::onSizeChanged()
{
    Widget::onSizeChanged();
    _textFieldRendererAdaptDirty = true;
}

void TextField::adaptRenderers()
{
    // Fitting runs only after a text or size change; clearing the flag makes repeated calls cheap.
    if (_textFieldRendererAdaptDirty) {
        fitRenderer();
        _textFieldRendererAdaptDirty = false;
    }
}

void TextField::fitRenderer()
{
    // When the widget follows its text, the renderer keeps its own dimensions; otherwise the text
    // is laid out inside the widget's box. It is centred in both cases.
    if (!_ignoreSize) {
        _textFieldRenderer->setDimensions(_contentSize.width, _contentSize.height);
    }
    _textFieldRenderer->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
}

Size TextField::getNaturalSize()
{
    if (_ignoreSize) {
        return _textFieldRenderer->getContentSize();
    }
    // Dimensions of 0 lift the box limit so the label reports the size of its text alone. The
    // result is kept by value, because restoring the box on the next step changes the label's
    // content size again.
    _textFieldRenderer->setDimensions(0, 0);
    Size natural = _textFieldRenderer->getContentSize();
    _textFieldRenderer->setDimensions(_contentSize.width, _contentSize.height);
    return natural;
}

// ---- cloning ---------------------------------------------------------------------------------

void TextField::copySpecialProperties(Widget* model)
{
    // A model of another widget type leaves this field unchanged.
    auto* other = dynamic_cast<TextField*>(model);
    if (!other) {
        return;
    }
    UICCTextField& from = *other->_textFieldRenderer;
    setString(other->getString());
    setPlaceHolder(other->getPlaceHolder());
    // Size before name: setFontName builds a TrueType config from _fontSize, so the model's size
    // must already be stored.
    setFontSize(other->_fontSize);
    setFontName(other->_fontName);
    // The limits go straight to the renderer, and the single setString below then cuts the text
    // once both are in place.
    _textFieldRenderer->setMaxLengthEnabled(from.isMaxLengthEnabled());
    _textFieldRenderer->setMaxLength(from.getMaxLength());
    setString(getString());
    _textFieldRenderer->setPasswordEnabled(from.isPasswordEnabled());
    // Comes after the password switch because it sets the text again, which is what draws the mask
    // in the copy.
    setPasswordStyleText(other->_passwordStyleText);
    // The flags are copied last, since the setString calls above can raise the insert flag through
    // insertText. The copy ends with the model's pending events and reports them on its own next
    // update.
    _textFieldRenderer->setAttachWithIME(from.getAttachWithIME());
    _textFieldRenderer->setDetachWithIME(from.getDetachWithIME());
    _textFieldRenderer->setInsertText(from.getInsertText());
    _textFieldRenderer->setDeleteBackward(from.getDeleteBackward());
    _eventCallbackTextField = other->_eventCallbackTextField;
    _eventCallback = other->_eventCallback;
    _legacyListener = other->_legacyListener;
}

}  // namespace engine::ui
