#pragma once

#include <functional>
#include <string>

#include "ui/Widget.h"
#include "ui/WidgetSupport.h"

namespace engine::ui {

class UICCTextField;

/// The text input widget. A tap on it attaches the keyboard to its inner field, a tap anywhere
/// else detaches it; typed text is limited to a maximum number of UTF-8 characters and can be
/// shown masked. What happened during a frame is reported once per kind on the next update,
/// in the order detach, attach, delete, insert.
class TextField : public Widget {
public:
    enum class EventType { ATTACH_WITH_IME = 0, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };
    using TextFieldCallback = std::function<void(Ref*, EventType)>;

    /// An empty text field with the place holder "input words here"; null on failure.
    static TextField* create();
    /// A text field with its place holder and system font; null on failure.
    static TextField* create(const std::string& placeHolder, const std::string& fontName, int fontSize);

    TextField() = default;
    std::string getDescription() const override { return "TextField"; }
    /// The widget's initialisation, then touch handling on.
    bool init() override;
    void onEnter() override;
    /// Turns the inner field's flags into events (detach, attach, delete, insert).
    void update(float delta) override;

    /// Replaces the text, cut to the maximum length; in password mode the text is inserted
    /// anew (an insert event follows on the next update).
    void setString(const std::string& text);
    /// The real text (never the mask or the place holder).
    const std::string& getString() const;
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const;
    /// An existing file is a TrueType font; anything else a system font name.
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(int size);
    int getFontSize() const { return _fontSize; }

    void setMaxLengthEnabled(bool enabled);
    bool isMaxLengthEnabled() const;
    /// Sets the maximum in UTF-8 characters and cuts the current text to it.
    void setMaxLength(int length);
    int getMaxLength() const;
    void setPasswordEnabled(bool enabled);
    bool isPasswordEnabled() const;
    /// One printable ASCII character other than space becomes the mask; anything else leaves the
    /// mask as it was. The text is re-applied in either case.
    void setPasswordStyleText(const std::string& styleText);
    const std::string& getPasswordStyleText() const { return _passwordStyleText; }

    /// The size of the touch area used when it is switched on.
    void setTouchSize(const Size& size);
    Size getTouchSize() const { return Size(_touchWidth, _touchHeight); }
    /// Hit-tests a centred area of the touch size instead of the content size.
    void setTouchAreaEnabled(bool enabled) { _useTouchArea = enabled; }

    /// Attaches the keyboard to the inner field (as a tap would); false when refused.
    bool attachWithIME();
    /// Detaches the keyboard; false when not attached.
    bool detachWithIME();

    /// The text field's own callback; replaces the previous one.
    void addEventListener(TextFieldCallback callback) { _eventCallbackTextField = std::move(callback); }
    /// The older listener form, called first with the event code.
    void setLegacyEventListener(const LegacyEventListener& listener) { _legacyListener = listener; }

    /// The size of the text alone, without the widget's box.
    virtual Size getNaturalSize();
    UICCTextField* getTextFieldRenderer() const { return _textFieldRenderer; }

    bool hitTest(const Vec2& point, const Camera* camera, Vec3* hitPoint) const override;
    /// A hit attaches the keyboard; a touch elsewhere detaches it.
    bool onTouchBegan(Touch* touch, Event* event) override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;
    void onSizeChanged() override;

protected:
    void initRenderer() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    virtual void onTouchOutside();

private:
    void textChanged();
    void fitRenderer();
    void dispatchIMEEvent(EventType type);

    UICCTextField* _textFieldRenderer = nullptr;
    float _touchWidth = 0.0f;
    float _touchHeight = 0.0f;
    bool _useTouchArea = false;
    LegacyEventListener _legacyListener;
    TextFieldCallback _eventCallbackTextField;
    std::string _passwordStyleText;
    bool _textFieldRendererAdaptDirty = true;
    std::string _fontName = "Thonburi";
    int _fontSize = 10;
    int _fontType = 0;
};

}  // namespace engine::ui
