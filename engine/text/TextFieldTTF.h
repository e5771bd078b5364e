#pragma once

#include <string>

#include "platform/IMEDelegate.h"
#include "text/Label.h"
#include "text/TextFieldDelegate.h"

namespace engine {

/// A label the user types into. While it is the IME's attached delegate, typed text is
/// appended and backspace removes the last UTF-8 character; a typed return ends the input.
/// An empty field shows its placeholder in the placeholder colour; secure entry shows one
/// bullet per byte of input.
class TextFieldTTF : public Label, public IMEDelegate {
public:
    /// A system-font field showing `placeholder`; autoreleased, null on failure.
    static TextFieldTTF* textFieldWithPlaceHolder(const std::string& placeholder, const std::string& fontName,
                                                  float fontSize);
    /// A system-font field with a fixed box; autoreleased, null on failure.
    static TextFieldTTF* textFieldWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                                  TextHAlignment alignment, const std::string& fontName, float fontSize);

    TextFieldTTF();
    ~TextFieldTTF() override;

    /// Shows `placeholder` with the system font `fontName` at `fontSize`; true.
    bool initWithPlaceHolder(const std::string& placeholder, const std::string& fontName, float fontSize);

    /// Attaches to the IME and opens the keyboard; false when refused.
    bool attachWithIME() override;
    /// Detaches from the IME and closes the keyboard; false when refused.
    bool detachWithIME() override;

    const Color4B& getColorSpaceHolder() const { return _colorSpaceHolder; }
    void setColorSpaceHolder(const Color3B& color);
    void setColorSpaceHolder(const Color4B& color);
    /// The placeholder, shown while the input is empty.
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return _placeHolder; }
    void setSecureTextEntry(bool secure);
    bool isSecureTextEntry() const { return _secureTextEntry; }
    /// Number of UTF-8 characters typed.
    int getCharCount() const { return _charCount; }

    /// Replaces the input text ("" shows the placeholder).
    void setString(const std::string& text) override;
    /// The input text (not the placeholder or bullets).
    const std::string& getString() const override { return _inputText; }
    /// The colour of typed text.
    void setTextColor(const Color4B& color) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) override;
    using Label::visit;

    void setDelegate(TextFieldDelegate* delegate) { _delegate = delegate; }
    TextFieldDelegate* getDelegate() const { return _delegate; }

    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    /// Appends the text up to its first line feed; a line feed then detaches the field.
    void insertText(const char* text, std::size_t length) override;
    /// Removes the last UTF-8 character (never reading before the input's start).
    void deleteBackward() override;
    const std::string& getContentText() override { return _inputText; }

private:
    void showPlaceHolder();

    TextFieldDelegate* _delegate = nullptr;
    int _charCount = 0;
    std::string _inputText;
    std::string _placeHolder;
    Color4B _colorSpaceHolder = Color4B(127, 127, 127, 255);
    Color4B _colorText = Color4B(255, 255, 255, 255);
    bool _secureTextEntry = false;
};

}  // namespace engine
