#pragma once

#include <string>

#include "ui/Widget.h"

namespace engine {
class Label;
}

namespace engine::ui {

/// Text drawn from a character map: one image of equally sized glyph cells. A missing image
/// shows nothing (the loader logs it) and the widget keeps working.
class TextAtlas : public Widget {
public:
    /// An empty text, autoreleased; null on failure.
    static TextAtlas* create();
    /// A text over the map; null on failure.
    static TextAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap);

    bool init() override { return Widget::init(); }
    std::string getDescription() const override { return "TextAtlas"; }

    /// The map (cells of `itemWidth` × `itemHeight`, the first cell being the first character
    /// of `startCharMap`, code 0 when empty) and the string.
    void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap);
    /// Nothing when the label already shows `text`.
    void setString(const std::string& text);
    const std::string& getString() const { return _stringValue; }
    Label* getLabelRenderer() const { return _labelAtlasRenderer; }

    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;
    void onSizeChanged() override;

protected:
    void initRenderer() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    Label* _labelAtlasRenderer = nullptr;
    std::string _stringValue;
    std::string _charMapFileName;
    int _itemWidth = 0;
    int _itemHeight = 0;
    std::string _startCharMap;
    bool _labelAtlasRendererAdaptDirty = true;
};

}  // namespace engine::ui
