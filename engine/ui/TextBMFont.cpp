/*
 * Draws bitmap-font text through one protected Label child, with font and string settable in
 * either order. A string set before any font is kept but not measured; setFntFile then measures
 * it. Later changes to either update the widget's size and mark the fit as stale for
 * adaptRenderers.
 */
#include "ui/TextBMFont.h"

#include "text/Label.h"
#include "ui/TextLabelFitting.h"

namespace engine::ui {

TextBMFont* TextBMFont::create()
{
    return createAutoreleased<TextBMFont>();
}

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile)
{
    TextBMFont* widget = create();
    if (widget) {
        // The font goes first, so setString can already measure the text with it.
        widget->setFntFile(fntFile);
        widget->setString(text);
    }
    return widget;
}

void TextBMFont::initRenderer()
{
    _labelBMFontRenderer = Label::create();
    addProtectedChild(_labelBMFontRenderer, -1, -1);
}

Widget* TextBMFont::createCloneInstance()
{
    return TextBMFont::create();
}

void TextBMFont::setFntFile(const std::string& fntFile)
{
    if (fntFile.empty()) {
        return;
    }
    _fntFileName = fntFile;
    // A font that cannot be loaded shows nothing rather than a fallback font.
    _labelBMFontRenderer->setVisible(_labelBMFontRenderer->setBMFontFilePath(fntFile));
    // Set even when loading fails, so later strings are still measured while the label is hidden.
    _fntFileHasInit = true;
    updateContentSizeWithTextureSize(_labelBMFontRenderer->getContentSize());
    _labelBMFontRendererAdaptDirty = true;
}

void TextBMFont::setString(const std::string& text)
{
    if (text == _labelBMFontRenderer->getString()) {
        return;
    }
    _stringValue = text;
    _labelBMFontRenderer->setString(text);
    // Before a font is chosen the widget keeps its size, and setFntFile catches up.
    if (_fntFileHasInit) {
        updateContentSizeWithTextureSize(_labelBMFontRenderer->getContentSize());
        _labelBMFontRendererAdaptDirty = true;
    }
}

Node* TextBMFont::getVirtualRenderer()
{
    return _labelBMFontRenderer;
}

Size TextBMFont::getVirtualRendererSize() const
{
    return _labelBMFontRenderer ? _labelBMFontRenderer->getContentSize() : Size::ZERO;
}

void TextBMFont::onSizeChanged()
{
    Widget::onSizeChanged();
    _labelBMFontRendererAdaptDirty = true;
}

void TextBMFont::adaptRenderers()
{
    if (_labelBMFontRendererAdaptDirty) {
        fitLabelToSize(_labelBMFontRenderer, _contentSize, _ignoreSize);
        _labelBMFontRendererAdaptDirty = false;
    }
}

void TextBMFont::copySpecialProperties(Widget* model)
{
    if (auto* text = dynamic_cast<TextBMFont*>(model)) {
        // A model without a font passes an empty name, which leaves this widget's font as it is;
        // its string is still copied.
        setFntFile(text->_fntFileName);
        setString(text->_stringValue);
    }
}

}  // namespace engine::ui
