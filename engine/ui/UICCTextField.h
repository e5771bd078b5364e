#pragma once

#include <string>

#include "text/TextFieldDelegate.h"
#include "text/TextFieldTTF.h"

namespace engine::ui {

/// The editable label inside a text field, its own delegate: it limits the text to a number of
/// UTF-8 characters, can show a password mask, and records what happened (attached, detached,
/// text offered, character deleted) in four flags that the text field turns into events.
/// Lengths are cut and masks counted on whole UTF-8 characters, never inside one.
class UICCTextField : public TextFieldTTF, public TextFieldDelegate {
public:
    /// A field with a system font and an optional place holder; autoreleased, null on failure.
    static UICCTextField* create(const std::string& placeHolder, const std::string& fontName, float fontSize);

    /// Becomes its own delegate.
    void onEnter() override;

    /// Inserts typed text, cut to the free characters under the maximum length; a lone "\n"
    /// goes through unchanged (it ends the input).
    void insertText(const char* text, std::size_t length) override;
    /// Removes the last character and re-masks the rest in password mode.
    void deleteBackward() override;

    void setMaxLengthEnabled(bool enabled) { _maxLengthEnabled = enabled; }
    bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
    void setMaxLength(int length) { _maxLength = length; }
    int getMaxLength() const { return _maxLength; }
    void setPasswordEnabled(bool enabled) { _passwordEnabled = enabled; }
    bool isPasswordEnabled() const { return _passwordEnabled; }
    /// Accepts one printable ASCII character other than space; anything else is ignored.
    void setPasswordStyleText(const std::string& styleText);
    const std::string& getPasswordStyleText() const { return _passwordStyleText; }
    /// Shows the style text once per character of `text` (capped at the maximum length).
    void showPasswordMask(const std::string& text);

    /// The four flags the delegate hooks raise; the text field clears them.
    void setAttachWithIME(bool value) { _attachWithIME = value; }
    bool getAttachWithIME() const { return _attachWithIME; }
    void setDetachWithIME(bool value) { _detachWithIME = value; }
    bool getDetachWithIME() const { return _detachWithIME; }
    void setInsertText(bool value) { _insertText = value; }
    bool getInsertText() const { return _insertText; }
    void setDeleteBackward(bool value) { _deleteBackward = value; }
    bool getDeleteBackward() const { return _deleteBackward; }

    /// The number of UTF-8 characters in `text` (each lead byte counts once).
    static int characterCount(const std::string& text);
    /// The first `count` characters of `text`, cut before a lead byte.
    static std::string firstCharacters(const std::string& text, int count);

protected:
    bool onTextFieldAttachWithIME(TextFieldTTF* sender) override;
    bool onTextFieldDetachWithIME(TextFieldTTF* sender) override;
    bool onTextFieldInsertText(TextFieldTTF* sender, const char* text, std::size_t length) override;
    bool onTextFieldDeleteBackward(TextFieldTTF* sender, const char* deleted, std::size_t length) override;

private:
    bool _maxLengthEnabled = false;
    int _maxLength = 0;
    bool _passwordEnabled = false;
    std::string _passwordStyleText = "*";
    bool _attachWithIME = false;
    bool _detachWithIME = false;
    bool _insertText = false;
    bool _deleteBackward = false;
};

}  // namespace engine::ui
