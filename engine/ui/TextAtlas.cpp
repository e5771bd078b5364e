/*
 * Draws text from a character map through one protected Label child. setProperty stores the map's
 * description and loads it, while setString changes only the text; both then report the label's
 * size to the widget and mark the fit as stale for adaptRenderers. The stored arguments let a
 * clone be rebuilt with a single setProperty call.
 */
#include "ui/TextAtlas.h"

#include "text/Label.h"
#include "ui/TextLabelFitting.h"

namespace engine::ui {

TextAtlas* TextAtlas::create()
{
    return createAutoreleased<TextAtlas>();
}

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap)
{
    TextAtlas* widget = create();
    if (widget) {
        widget->setProperty(text, charMapFile, itemWidth, itemHeight, startCharMap);
    }
    return widget;
}

void TextAtlas::initRenderer()
{
    _labelAtlasRenderer = Label::create();
    _labelAtlasRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addProtectedChild(_labelAtlasRenderer, -1, -1);
}

Widget* TextAtlas::createCloneInstance()
{
    return TextAtlas::create();
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth,
                            int itemHeight, const std::string& startCharMap)
{
    _stringValue = text;
    _charMapFileName = charMapFile;
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _startCharMap = startCharMap;
    // Only the first byte counts: "0" gives 48. The unsigned cast keeps bytes above 127 positive
    // where char is signed, so 0xE9 gives 233 and not -23.
    const int startCode = startCharMap.empty() ? 0 : static_cast<unsigned char>(startCharMap[0]);
    // A map that cannot be loaded shows nothing rather than a fallback font.
    _labelAtlasRenderer->setVisible(_labelAtlasRenderer->setCharMap(charMapFile, itemWidth, itemHeight, startCode));
    _labelAtlasRenderer->setString(text);
    // Measured last, so the size reflects both the new map and the new string.
    updateContentSizeWithTextureSize(_labelAtlasRenderer->getContentSize());
    _labelAtlasRendererAdaptDirty = true;
}

void TextAtlas::setString(const std::string& text)
{
    // Returning early keeps the current size and fit. Visibility is not touched here, so a label
    // hidden by a failed map stays hidden until setProperty loads one.
    if (text == _labelAtlasRenderer->getString()) {
        return;
    }
    _stringValue = text;
    _labelAtlasRenderer->setString(text);
    updateContentSizeWithTextureSize(_labelAtlasRenderer->getContentSize());
    _labelAtlasRendererAdaptDirty = true;
}

Node* TextAtlas::getVirtualRenderer()
{
    return _labelAtlasRenderer;
}

Size TextAtlas::getVirtualRendererSize() const
{
    // Without a label yet, the size is zero.
    return _labelAtlasRenderer ? _labelAtlasRenderer->getContentSize() : Size::ZERO;
}

void TextAtlas::onSizeChanged()
{
    Widget::onSizeChanged();
    _labelAtlasRendererAdaptDirty = true;
}

void TextAtlas::adaptRenderers()
{
    if (_labelAtlasRendererAdaptDirty) {
        fitLabelToSize(_labelAtlasRenderer, _contentSize, _ignoreSize);
        _labelAtlasRendererAdaptDirty = false;
    }
}

void TextAtlas::copySpecialProperties(Widget* model)
{
    if (auto* text = dynamic_cast<TextAtlas*>(model)) {
        // Goes through setProperty so the map is loaded and the text measured for this widget's
        // own label; a model of another type changes nothing.
        setProperty(text->_stringValue, text->_charMapFileName, text->_itemWidth, text->_itemHeight,
                    text->_startCharMap);
    }
}

}  // namespace engine::ui
