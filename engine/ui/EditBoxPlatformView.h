#pragma once

#include <memory>
#include <string>

#include "base/Color.h"
#include "math/Rect.h"
#include "ui/EditBoxTextInput.h"

namespace engine::ui {

class EditBoxImpl;

/// The platform half of an edit box: owns one text input view (single-line or multi-line),
/// forwards font, colour, text, place holder, keyboard and return-key settings to it, keeps the
/// text within the edit box's maximum length (counted in whole UTF-8 characters), and reports
/// editing began, changed and ended to the edit box.
class EditBoxPlatformView : public EditBoxTextInputListener {
public:
    /// Input modes of `setInputMode`.
    enum InputMode { ANY = 0, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    /// Input flags of `setInputFlag`.
    enum InputFlag { PASSWORD = 0, SENSITIVE, INITIAL_CAPS_WORD, INITIAL_CAPS_SENTENCE, INITIAL_CAPS_ALL_CHARACTERS };
    /// Return types of `setReturnType`.
    enum ReturnType { DEFAULT = 0, DONE, SEND, SEARCH, GO };

    /// A view for `editBox` (which outlives it) with a multi-line text input in `frame`.
    EditBoxPlatformView(const Rect& frame, EditBoxImpl* editBox);
    ~EditBoxPlatformView() override;
    EditBoxPlatformView(const EditBoxPlatformView&) = delete;
    EditBoxPlatformView& operator=(const EditBoxPlatformView&) = delete;

    /// Installs `input`, carrying over colour, text, place holder and font from the current one
    /// and re-applying the input flag and return type; nothing for the current view or null.
    void setTextInput(std::unique_ptr<EditBoxTextInput> input);
    void createSingleLineTextField();
    void createMultiLineTextField();
    EditBoxTextInput* getTextInput() const { return _textInput.get(); }

    void setFont(const std::string& name, float size);
    void setTextColor(const Color4B& color);
    /// Mode 0 needs a multi-line view, every other mode a single-line one with its keyboard.
    void setInputMode(int mode);
    /// Applies one flag (secure entry, no autocorrection, capitalisation); others change nothing.
    void setInputFlag(int flag);
    void setReturnType(int type);
    void setText(const std::string& text);
    /// The view's text ("" without one).
    std::string text() const;
    void setVisible(bool visible);
    /// The view's font name, or "".
    std::string getDefaultFontName() const;
    void setPlaceHolder(const std::string& text);
    void setPosition(const Vec2& origin);
    void setContentSize(const Size& size);
    /// Shows the view and gives it keyboard input.
    void openKeyboard();
    /// Hides the view and takes keyboard input away (the box may be closed by the end of editing
    /// this reports).
    void closeKeyboard();
    /// Moves the screen `distance` points up over `duration` seconds to keep the view clear of
    /// the keyboard.
    void doAnimationWhenKeyboardMove(float duration, float distance);
    /// Plays the keyboard's arrival again for this view (another edit box took the keyboard);
    /// false when there is nothing to play.
    bool animationSelector();

    bool isEditState() const { return _editState; }
    int getDataInputMode() const { return _dataInputMode; }
    int getKeyboardReturnType() const { return _keyboardReturnType; }
    const Rect& getFrameRect() const { return _frameRect; }

    /// The keyboard type for an input mode, and the return key type for a return type
    /// (platform codes).
    static int keyboardTypeForInputMode(int mode);
    static int returnKeyTypeForReturnType(int type);

    // ---- listener of the text input ---------------------------------------------------------
    bool textInputShouldBeginEditing() override;
    bool textInputShouldEndEditing() override;
    bool textInputShouldChange(std::size_t start, std::size_t length, const std::string& replacement) override;
    void textInputDidChange() override;
    bool textInputShouldReturn() override;

private:
    bool _editState = false;
    int _dataInputMode = INITIAL_CAPS_ALL_CHARACTERS;
    int _keyboardReturnType = DEFAULT;
    std::unique_ptr<EditBoxTextInput> _textInput;
    EditBoxImpl* _editBox = nullptr;
    Rect _frameRect;
};

}  // namespace engine::ui
