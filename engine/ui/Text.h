#pragma once

#include <string>

#include "base/Color.h"
#include "renderer/FontDefinition.h"
#include "ui/Widget.h"

namespace engine {
class Label;
}

namespace engine::ui {

/// Text in a system font or a TrueType file, with alignment, text area, colour, shadow and
/// outline, optionally enlarged while pressed. A missing font file is taken as a system font
/// name, so the text still shows.
class Text : public Widget {
public:
    enum class FontType { SYSTEM = 0, TTF = 1 };

    /// An empty text, autoreleased; null on failure.
    static Text* create();
    /// A text with its string and font; null on failure.
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);

    Text() = default;
    bool init() override { return Widget::init(); }
    bool init(const std::string& text, const std::string& fontName, float fontSize);
    std::string getDescription() const override { return "Label"; }

    /// Nothing when the label already shows exactly `text`.
    void setString(const std::string& text);
    const std::string& getString() const;
    /// An existing file is a TrueType font; anything else a system font name.
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    FontType getFontType() const { return _type; }
    void setTextAreaSize(const Size& size);
    Size getTextAreaSize() const;
    void setTextHorizontalAlignment(TextHAlignment alignment);
    void setTextVerticalAlignment(TextVAlignment alignment);
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const;
    /// Enlarges the label by 0.5 while pressed.
    void setTouchScaleChangeEnabled(bool enabled) { _touchScaleChangeEnabled = enabled; }
    bool isTouchScaleChangeEnabled() const { return _touchScaleChangeEnabled; }
    void enableShadow(const Color4B& color, const Size& offset, int blurRadius = 0);
    void enableOutline(const Color4B& color, int size = 1);
    /// The label's own size, whatever the widget's size.
    Size getNaturalSize() const;
    Label* getLabelRenderer() const { return _labelRenderer; }

    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;
    void onSizeChanged() override;

protected:
    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override {}
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    void labelChanged();

    bool _touchScaleChangeEnabled = false;
    float _normalScaleValueX = 1;
    float _normalScaleValueY = 1;
    std::string _fontName = "Thonburi";
    float _fontSize = 10;
    float _onSelectedScaleOffset = 0.5f;
    Label* _labelRenderer = nullptr;
    bool _labelRendererAdaptDirty = true;
    FontType _type = FontType::SYSTEM;
};

}  // namespace engine::ui
