#pragma once

#include <string>

#include "ui/Widget.h"

namespace engine {
class Label;
}

namespace engine::ui {

/// Text in a bitmap font from a ".fnt" file. A missing font file shows nothing (the loader
/// logs it) and the widget keeps working.
class TextBMFont : public Widget {
public:
    /// An empty text, autoreleased; null on failure.
    static TextBMFont* create();
    /// A text in the font; null on failure.
    static TextBMFont* create(const std::string& text, const std::string& fntFile);

    bool init() override { return Widget::init(); }
    std::string getDescription() const override { return "TextBMFont"; }

    /// Nothing for an empty name.
    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return _fntFileName; }
    /// Nothing when the label already shows `text`; the size follows only once a font is set.
    void setString(const std::string& text);
    const std::string& getString() const { return _stringValue; }
    Label* getLabelRenderer() const { return _labelBMFontRenderer; }

    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;
    void onSizeChanged() override;

protected:
    void initRenderer() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    Label* _labelBMFontRenderer = nullptr;
    bool _fntFileHasInit = false;
    std::string _fntFileName;
    std::string _stringValue;
    bool _labelBMFontRendererAdaptDirty = true;
};

}  // namespace engine::ui
