/*
 * Keeps the typed text in _inputText and hands the Label base whatever should be seen: that text,
 * bullets or the placeholder. Keyboard input arrives through insertText and deleteBackward, which
 * ask the delegate before changing anything. Calls qualified with Label:: change only the display,
 * while the field's own setString changes the input and then the display. An empty _inputText is
 * what puts the field in placeholder mode, so the colour and placeholder setters test it before
 * touching the label.
 */
#include "text/TextFieldTTF.h"

#include "platform/GLView.h"
#include "scene/Director.h"

namespace engine {

namespace {
namespace text_field {

constexpr const char* kBullet = "\xe2\x80\xa2";  // U+2022

bool isContinuationByte(char byte)
{
    // UTF-8 continuation bytes have the form 10xxxxxx, so the top two bits decide: 0xA9 & 0xC0 is
    // 0x80, while a lead byte such as 0xC3 gives 0xC0.
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Counts the bytes that start a character. "é" is the bytes C3 A9, of which only C3 counts, giving
// 1. The text is not checked for valid UTF-8.
int countCharacters(const std::string& text)
{
    int count = 0;
    for (char byte : text) {
        if (!isContinuationByte(byte)) ++count;
    }
    return count;
}

void setKeyboardOpen(bool open)
{
    // Without a view there is no keyboard to switch, and the attach or detach still reports
    // success.
    if (GLView* view = Director::getInstance()->getOpenGLView()) view->setIMEKeyboardState(open);
}

}  // namespace text_field
}  // namespace

TextFieldTTF* TextFieldTTF::textFieldWithPlaceHolder(const std::string& placeholder, const std::string& fontName,
                                                     float fontSize)
{
    return createWithInitializer<TextFieldTTF>([&](TextFieldTTF* field) {
        return field->init() && field->initWithPlaceHolder(placeholder, fontName, fontSize);
    });
}

TextFieldTTF* TextFieldTTF::textFieldWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                                     TextHAlignment alignment, const std::string& fontName,
                                                     float fontSize)
{
    return createWithInitializer<TextFieldTTF>([&](TextFieldTTF* field) {
        if (!field->init()) return false;
        // The box and alignment are set before the placeholder, so its first layout already uses
        // them.
        field->setDimensions(dimensions.width, dimensions.height);
        field->setAlignment(alignment, TextVAlignment::TOP);
        return field->initWithPlaceHolder(placeholder, fontName, fontSize);
    });
}

TextFieldTTF::TextFieldTTF() : Label(TextHAlignment::LEFT, TextVAlignment::TOP) {}

// The delegate is borrowed and not released here; it has to stay alive for as long as it is set.
TextFieldTTF::~TextFieldTTF() = default;

bool TextFieldTTF::initWithPlaceHolder(const std::string& placeholder, const std::string& fontName, float fontSize)
{
    _placeHolder = placeholder;
    setSystemFontName(fontName);
    setSystemFontSize(fontSize);
    // The Label:: calls keep the placeholder out of _inputText, so getString still returns the
    // empty input.
    Label::setTextColor(_colorSpaceHolder);
    Label::setString(_placeHolder);
    return true;
}

// ---- attaching --------------------------------------------------------------------------------------

bool TextFieldTTF::attachWithIME()
{
    // The keyboard is opened only once the base has accepted, so a refused attach leaves it as it
    // was.
    if (!IMEDelegate::attachWithIME()) return false;
    text_field::setKeyboardOpen(true);
    return true;
}

bool TextFieldTTF::detachWithIME()
{
    if (!IMEDelegate::detachWithIME()) return false;
    text_field::setKeyboardOpen(false);
    return true;
}

bool TextFieldTTF::canAttachWithIME()
{
    // The delegate answers true to refuse, hence the negation; without a delegate attaching is
    // allowed.
    return !_delegate || !_delegate->onTextFieldAttachWithIME(this);
}

bool TextFieldTTF::canDetachWithIME()
{
    return !_delegate || !_delegate->onTextFieldDetachWithIME(this);
}

// ---- typing ---------------------------------------------------------------------------------------

void TextFieldTTF::insertText(const char* text, std::size_t length)
{
    if (!text) return;
    // 1. Everything from the first line feed on is cut off.
    std::string insert(text, length);
    // For "ab\ncd" the field takes "ab", drops "cd" and then handles the return.
    const std::size_t lineFeed = insert.find('\n');
    if (lineFeed != std::string::npos) insert.resize(lineFeed);
    // 2. The text before it.
    if (!insert.empty()) {
        // A refusal here leaves the method at once, so a line feed in the same input is not
        // handled either.
        if (_delegate && _delegate->onTextFieldInsertText(this, insert.c_str(), insert.size())) return;
        _charCount += text_field::countCharacters(insert);
        setString(_inputText + insert);
    }
    // 3. A typed return ends the input.
    if (lineFeed == std::string::npos) return;
    // A lone "\n" skips the step above and reaches only this question. Refusing it keeps the field
    // attached.
    if (_delegate && _delegate->onTextFieldInsertText(this, "\n", 1)) return;
    detachWithIME();
}

void TextFieldTTF::deleteBackward()
{
    // 1.
    if (_inputText.empty()) return;
    // 2. One whole UTF-8 character: the last byte and the continuation bytes before it, never
    //    scanning past the start of the input.
    const std::size_t size = _inputText.size();
    // For "aé" (61 C3 A9) the count starts at 1 for A9, grows to 2 because A9 is a continuation
    // byte, and stops at C3. Two bytes go and "a" stays.
    std::size_t count = 1;
    while (count < size && text_field::isContinuationByte(_inputText[size - count])) ++count;
    // 3.
    const char* deleted = _inputText.c_str() + (_inputText.size() - count);
    // The pointer leads into _inputText itself, so the delegate may use it only until the input
    // changes.
    if (_delegate && _delegate->onTextFieldDeleteBackward(this, deleted, count)) return;
    // 4-5.
    if (count >= _inputText.size()) {
        _inputText.clear();
        _charCount = 0;
        showPlaceHolder();
        return;
    }
    setString(_inputText.substr(0, _inputText.size() - count));
}

// ---- showing text ------------------------------------------------------------------------------------

void TextFieldTTF::showPlaceHolder()
{
    Label::setTextColor(_colorSpaceHolder);
    Label::setString(_placeHolder);
}

void TextFieldTTF::setString(const std::string& text)
{
    std::string displayed;
    // Stored before the display is built, since everything below reads _inputText. Passing the
    // field's own _inputText is fine, as setSecureTextEntry does.
    _inputText = text;
    if (_secureTextEntry) {
        for (std::size_t i = 0; i < _inputText.size(); ++i) displayed += text_field::kBullet;
    } else {
        displayed = _inputText;
    }
    if (_inputText.empty()) {
        showPlaceHolder();
    } else {
        Label::setTextColor(_colorText);
        Label::setString(displayed);
    }
    // Recounted from the whole input, so the count follows any replacement of the text.
    _charCount = text_field::countCharacters(_inputText);
}

void TextFieldTTF::setTextColor(const Color4B& color)
{
    _colorText = color;
    // While the placeholder shows, the colour is only remembered; setString applies it once there
    // is input.
    if (!_inputText.empty()) Label::setTextColor(color);
}

void TextFieldTTF::setColorSpaceHolder(const Color3B& color)
{
    setColorSpaceHolder(Color4B(color.r, color.g, color.b, 255));
}

void TextFieldTTF::setColorSpaceHolder(const Color4B& color)
{
    _colorSpaceHolder = color;
    if (_inputText.empty()) Label::setTextColor(color);
}

void TextFieldTTF::setPlaceHolder(const std::string& text)
{
    _placeHolder = text;
    if (_inputText.empty()) showPlaceHolder();
}

void TextFieldTTF::setSecureTextEntry(bool secure)
{
    if (secure == _secureTextEntry) return;
    _secureTextEntry = secure;
    // Setting the same input again rebuilds the display as bullets or plain text. The flag must
    // already hold its new value, because setString reads it.
    setString(_inputText);
}

void TextFieldTTF::visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags)
{
    if (_delegate && _delegate->onVisit(this, renderer, parentTransform, parentFlags)) return;
    Label::visit(renderer, parentTransform, parentFlags);
}

}  // namespace engine
