#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "base/Color.h"
#include "math/Rect.h"

namespace engine::ui {

/// What a text input view asks of its owner before and after each edit (the edit box's
/// platform half answers).
class EditBoxTextInputListener {
public:
    virtual ~EditBoxTextInputListener() = default;
    /// Whether editing may begin; the owner records and reports the start.
    virtual bool textInputShouldBeginEditing() = 0;
    /// Whether editing may end; the owner records and reports the end.
    virtual bool textInputShouldEndEditing() = 0;
    /// Whether `replacement` may replace `length` characters from character `start`.
    virtual bool textInputShouldChange(std::size_t start, std::size_t length, const std::string& replacement) = 0;
    /// Called after the text changed.
    virtual void textInputDidChange() = 0;
    /// Return was typed in a single-line view; whether a line break is inserted (never here).
    virtual bool textInputShouldReturn() = 0;
};

/// One platform text input view: single-line or multi-line, with its text, place holder, font,
/// colour, secure entry and keyboard settings. Lengths and positions count UTF-8 characters.
class EditBoxTextInput {
public:
    enum class Kind { SINGLE_LINE, MULTI_LINE };

    virtual ~EditBoxTextInput() = default;
    virtual Kind kind() const = 0;
    /// The view's owner; null detaches it.
    virtual void setListener(EditBoxTextInputListener* listener) = 0;

    virtual const std::string& text() const = 0;
    /// Replaces the text without asking the listener.
    virtual void setText(const std::string& text) = 0;
    virtual const std::string& placeholder() const = 0;
    virtual void setPlaceholder(const std::string& text) = 0;
    /// The font name ("" when none was set) and point size (0 when none was set).
    virtual const std::string& fontName() const = 0;
    virtual float fontSize() const = 0;
    virtual void setFont(const std::string& name, float size) = 0;
    /// The text colour; `hasTextColor` is false until one was set.
    virtual const Color4B& textColor() const = 0;
    virtual bool hasTextColor() const = 0;
    virtual void setTextColor(const Color4B& color) = 0;
    virtual bool isSecureTextEntry() const = 0;
    virtual void setSecureTextEntry(bool secure) = 0;
    /// Keyboard settings, kept as the platform codes of the edit box's tables.
    virtual void setKeyboardType(int type) = 0;
    virtual int keyboardType() const = 0;
    virtual void setAutocorrectionType(int type) = 0;
    virtual void setAutocapitalizationType(int type) = 0;
    virtual void setReturnKeyType(int type) = 0;
    virtual int returnKeyType() const = 0;

    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;
    /// The view's rectangle in design points (origin bottom left).
    virtual void setFrame(const Rect& frame) = 0;
    virtual const Rect& frame() const = 0;
    /// Shows the view on screen (nothing when already shown).
    virtual void addToScreen() = 0;
    virtual void removeFromScreen() = 0;
    /// Takes keyboard input; false when the listener or the input system refuses.
    virtual bool becomeFirstResponder() = 0;
    /// Gives keyboard input up; false when the listener refuses or it was not held.
    virtual bool resignFirstResponder() = 0;
    virtual bool isFirstResponder() const = 0;
};

/// The platform's text input view of `kind` with `frame` (defined by the platform back end).
std::unique_ptr<EditBoxTextInput> createPlatformTextInput(EditBoxTextInput::Kind kind, const Rect& frame);

}  // namespace engine::ui
