#pragma once

#include <array>

#include "platform/IMEDelegate.h"
#include "ui/EditBoxTextInput.h"

namespace engine {
class Label;
}

namespace engine::ui {

/// The text input view of this platform: a label drawn by the engine in the running scene,
/// fed by the window's typed text through the IME dispatcher. A single-line view ends editing
/// on Return; a multi-line view wraps at its frame's width and takes Return as a line break.
/// Secure entry shows one bullet per character; an empty view shows its place holder in grey.
/// A multi-line view draws its place holder on a label of its own, which fades in over 0.25 s
/// when the text becomes empty and out when text is typed.
class EditBoxEngineTextInput : public EditBoxTextInput, public IMEDelegate {
public:
    EditBoxEngineTextInput(Kind kind, const Rect& frame);
    ~EditBoxEngineTextInput() override;
    EditBoxEngineTextInput(const EditBoxEngineTextInput&) = delete;
    EditBoxEngineTextInput& operator=(const EditBoxEngineTextInput&) = delete;

    Kind kind() const override { return _kind; }
    void setListener(EditBoxTextInputListener* listener) override { _listener = listener; }
    const std::string& text() const override { return _text; }
    void setText(const std::string& text) override;
    const std::string& placeholder() const override { return _placeholder; }
    void setPlaceholder(const std::string& text) override;
    const std::string& fontName() const override { return _fontName; }
    float fontSize() const override { return _fontSize; }
    void setFont(const std::string& name, float size) override;
    const Color4B& textColor() const override { return _textColor; }
    bool hasTextColor() const override { return _hasTextColor; }
    void setTextColor(const Color4B& color) override;
    bool isSecureTextEntry() const override { return _secure; }
    void setSecureTextEntry(bool secure) override;
    void setKeyboardType(int type) override { _keyboardType = type; }
    int keyboardType() const override { return _keyboardType; }
    void setAutocorrectionType(int type) override { _autocorrectionType = type; }
    void setAutocapitalizationType(int type) override { _autocapitalizationType = type; }
    void setReturnKeyType(int type) override { _returnKeyType = type; }
    int returnKeyType() const override { return _returnKeyType; }
    void setVisible(bool visible) override;
    bool isVisible() const override;
    void setFrame(const Rect& frame) override;
    const Rect& frame() const override { return _frame; }
    void addToScreen() override;
    void removeFromScreen() override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override;

    /// The label that draws the view.
    Label* getLabel() const { return _label; }
    /// The place holder's own label of a multi-line view (null for a single-line one).
    Label* getPlaceholderLabel() const { return _placeholderLabel; }
    /// Seconds of the place holder's fade.
    static constexpr float kPlaceholderFadeSeconds = 0.25f;

protected:
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    /// Typed text; in a single-line view a line feed ends editing instead of being inserted.
    void insertText(const char* text, std::size_t length) override;
    /// Removes the last whole character.
    void deleteBackward() override;
    const std::string& getContentText() override { return _text; }

private:
    /// Appends `text` when the listener allows it.
    void append(const std::string& text);
    void refreshLabel();
    void placeLabel();
    /// The text changed: a multi-line view's place holder fades in (empty text) or out.
    void textChanged();
    /// Both labels of the view (the place holder's is null in a single-line view).
    std::array<Label*, 2> labels() const { return {_label, _placeholderLabel}; }

    Kind _kind;
    EditBoxTextInputListener* _listener = nullptr;
    Label* _label = nullptr;
    Label* _placeholderLabel = nullptr;
    std::string _text;
    std::string _placeholder;
    std::string _fontName;
    float _fontSize = 0.0f;
    Color4B _textColor = Color4B::WHITE;
    bool _hasTextColor = false;
    bool _secure = false;
    int _keyboardType = 0;
    int _autocorrectionType = 0;
    int _autocapitalizationType = 0;
    int _returnKeyType = 0;
    Rect _frame;
};

}  // namespace engine::ui
