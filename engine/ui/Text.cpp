/*
 * Shows a widget's text through one protected Label child, turning property changes into label
 * calls and size updates. Setters that can alter the label's measurements end in labelChanged,
 * which hands the new content size to the widget and marks the fit as stale. adaptRenderers clears
 * that mark, fits the label to the widget and records the resulting scale, which the press
 * handlers take as their base. The setters use the label without a null check, so initRenderer
 * must have run before them.
 */
#include "ui/Text.h"

#include "storage/FileUtils.h"
#include "text/Label.h"
#include "ui/TextLabelFitting.h"

namespace engine::ui {

namespace {
namespace text_widget {
constexpr int kLabelZOrder = -1;
constexpr int kLabelTag = -1;
}  // namespace text_widget
}  // namespace

Text* Text::create()
{
    return createAutoreleased<Text>();
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize)
{
    return createWithInitializer<Text>([&](Text* t) { return t->init(text, fontName, fontSize); });
}

bool Text::init(const std::string& text, const std::string& fontName, float fontSize)
{
    if (!Widget::init()) {
        return false;
    }
    setFontName(fontName);
    setFontSize(fontSize);
    setString(text);
    return true;
}

void Text::initRenderer()
{
    _labelRenderer = Label::create();
    addProtectedChild(_labelRenderer, text_widget::kLabelZOrder, text_widget::kLabelTag);
}

Widget* Text::createCloneInstance()
{
    return Text::create();
}

void Text::labelChanged()
{
    // The label's size is read here, after the caller has changed it; the fit itself waits for
    // adaptRenderers.
    updateContentSizeWithTextureSize(_labelRenderer->getContentSize());
    _labelRendererAdaptDirty = true;
}

void Text::setString(const std::string& text)
{
    // Compared with the label itself, so an unchanged text causes no new measurement or fit.
    if (text == _labelRenderer->getString()) {
        return;
    }
    _labelRenderer->setString(text);
    labelChanged();
}

const std::string& Text::getString() const
{
    return _labelRenderer->getString();
}

void Text::setFontName(const std::string& name)
{
    // The file check alone picks the font kind, and setFontSize later branches on the stored
    // _type. The TrueType config carries name and size together, so the current size goes in with
    // the new file.
    if (FileUtils::getInstance()->isFileExist(name)) {
        TTFConfig config = _labelRenderer->getTTFConfig();
        config.fontFilePath = name;
        config.fontSize = _fontSize;
        _labelRenderer->setTTFConfig(config);
        _type = FontType::TTF;
    } else {
        _labelRenderer->setSystemFontName(name);
        // Requested only when leaving a TrueType font; a change between two system fonts relies on
        // setSystemFontName alone.
        if (_type == FontType::TTF) {
            _labelRenderer->requestSystemFontRefresh();
        }
        _type = FontType::SYSTEM;
    }
    _fontName = name;
    labelChanged();
}

void Text::setFontSize(float size)
{
    if (_type == FontType::TTF) {
        TTFConfig config = _labelRenderer->getTTFConfig();
        config.fontSize = size;
        _labelRenderer->setTTFConfig(config);
    } else {
        _labelRenderer->setSystemFontSize(size);
    }
    _fontSize = size;
    labelChanged();
}

void Text::setTextAreaSize(const Size& size)
{
    _labelRenderer->setDimensions(size.width, size.height);
    // With a fixed size the area also becomes the widget's custom size; otherwise only the label
    // is given it.
    if (!_ignoreSize) {
        _customSize = size;
    }
    labelChanged();
}

Size Text::getTextAreaSize() const
{
    return _labelRenderer->getDimensions();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment)
{
    _labelRenderer->setHorizontalAlignment(alignment);
}

void Text::setTextVerticalAlignment(TextVAlignment alignment)
{
    _labelRenderer->setVerticalAlignment(alignment);
}

void Text::setTextColor(const Color4B& color)
{
    _labelRenderer->setTextColor(color);
}

const Color4B& Text::getTextColor() const
{
    return _labelRenderer->getTextColor();
}

void Text::enableShadow(const Color4B& color, const Size& offset, int blurRadius)
{
    _labelRenderer->enableShadow(color, offset, blurRadius);
}

void Text::enableOutline(const Color4B& color, int size)
{
    _labelRenderer->enableOutline(color, size);
    // Unlike the colour and shadow setters, this one measures the label again.
    labelChanged();
}

Size Text::getNaturalSize() const
{
    if (_ignoreSize) {
        return _labelRenderer->getContentSize();
    }
    // With a fixed size the label is limited to the widget, so the limit is lifted for the
    // measurement and then set back to the content size, as adaptRenderers does.
    _labelRenderer->setDimensions(0, 0);
    Size natural = _labelRenderer->getContentSize();
    _labelRenderer->setDimensions(_contentSize.width, _contentSize.height);
    return natural;
}

Node* Text::getVirtualRenderer()
{
    return _labelRenderer;
}

Size Text::getVirtualRendererSize() const
{
    return _labelRenderer ? _labelRenderer->getContentSize() : Size::ZERO;
}

void Text::onSizeChanged()
{
    Widget::onSizeChanged();
    _labelRendererAdaptDirty = true;
}

void Text::adaptRenderers()
{
    if (!_labelRendererAdaptDirty) {
        return;
    }
    _labelRendererAdaptDirty = false;
    if (_ignoreSize) {
        fitLabelToSize(_labelRenderer, _contentSize, true);
        // No fitting scale applies in this mode, so a press grows the label from 1.
        _normalScaleValueX = _normalScaleValueY = 1.0f;
        return;
    }
    _labelRenderer->setDimensions(_contentSize.width, _contentSize.height);
    Vec2 scale;
    // The press base changes only when the fit reports a scale; on false the earlier values stay.
    if (fitLabelToSize(_labelRenderer, _contentSize, false, &scale)) {
        _normalScaleValueX = scale.x;
        _normalScaleValueY = scale.y;
    }
}

void Text::onPressStateChangedToNormal()
{
    if (_touchScaleChangeEnabled) {
        _labelRenderer->setScale(_normalScaleValueX, _normalScaleValueY);
    }
}

void Text::onPressStateChangedToPressed()
{
    if (_touchScaleChangeEnabled) {
        // The offset is added, not multiplied: a base of 1 becomes 1.5, and a base of 0.8 becomes
        // 1.3.
        _labelRenderer->setScale(_normalScaleValueX + _onSelectedScaleOffset,
                                 _normalScaleValueY + _onSelectedScaleOffset);
    }
}

void Text::copySpecialProperties(Widget* model)
{
    auto* text = dynamic_cast<Text*>(model);
    if (!text) {
        return;
    }
    // Passing the name through the setter repeats the file check, so the font kind is derived
    // again rather than copied.
    setFontName(text->_fontName);
    setFontSize(text->_fontSize);
    setTextColor(text->getTextColor());
    setString(text->getString());
    _touchScaleChangeEnabled = text->_touchScaleChangeEnabled;
    _labelRenderer->setAlignment(text->_labelRenderer->getHorizontalAlignment(),
                                 text->_labelRenderer->getVerticalAlignment());
    setTextAreaSize(text->getTextAreaSize());
    setContentSize(text->getContentSize());
}

}  // namespace engine::ui
