/*
 * Packs an editor XML element into a flatbuffers button table, and applies such a table, a JSON
 * object or a binary JSON node to a live ui::Button. The three ways of applying share one rule:
 * the common widget options go on before the nine-slice size, so the button's own size has the
 * last word. For a table, createNodeWithFlatBuffers makes the button and hands it to
 * setPropsWithFlatBuffers, which runs the helpers of label_button_reader in turn. The calls go
 * through one shared reader object.
 */
#include "studio/ButtonReader.h"

#include <tinyxml2.h>

#include "studio/BinaryJsonLoader.h"
#include "studio/CsbReaderSupport.h"
#include "studio/DictionaryHelper.h"
#include "text/Label.h"
#include "ui/Button.h"

namespace engine::studio {

namespace {
namespace label_button_reader {

using tinyxml2::XMLElement;

// Channels are read by name because the two types order them differently: csb::ByteColor is built
// alpha first, Color4B red first. ByteColor(255, 10, 20, 30) becomes Color4B(10, 20, 30, 255).
Color4B color4Of(const csb::ByteColor& c) { return Color4B(c.r(), c.g(), c.b(), c.a()); }

/// Step 2: the three state images, each by its resource type.
void applyImages(ui::Button* button, const csb::ButtonOptions& o)
{
    using Type = ui::TextureResType;
    CsbReaderSupport::loadImage(o.normalData(), "button image",
                                [button](const std::string& n, Type t) { button->loadTextureNormal(n, t); });
    CsbReaderSupport::loadImage(o.pressedData(), "button image",
                                [button](const std::string& n, Type t) { button->loadTexturePressed(n, t); });
    CsbReaderSupport::loadImage(o.disabledData(), "button image",
                                [button](const std::string& n, Type t) { button->loadTextureDisabled(n, t); });
}

/// Steps 3-7: the title's text, colour, size and font (a font file that exists wins).
void applyTitle(ui::Button* button, const csb::ButtonOptions& o)
{
    button->setTitleText(CsbReaderSupport::str(o.text()));
    // The colour may be absent from the table, and the title then keeps the colour it has. A
    // stored alpha is dropped, since Color3B has no place for it.
    if (o.textColor()) button->setTitleColor(Color3B(o.textColor()->r(), o.textColor()->g(), o.textColor()->b()));
    button->setTitleFontSize(WidgetReader::layoutFontSize(static_cast<float>(o.fontSize())));
    // The plain name goes on first and the font file after it, so the file replaces the name; when
    // existingFile gives an empty string, the name stands.
    button->setTitleFontName(CsbReaderSupport::str(o.fontName()));
    const std::string fontFile = CsbReaderSupport::existingFile(o.fontResource(), "button font");
    if (!fontFile.empty()) button->setTitleFontName(fontFile);
}

/// Steps 9-10: outline and shadow of the title, when switched on with a colour.
void applyTitleEffects(ui::Button* button, const csb::ButtonOptions& o)
{
    Label* title = button->getTitleRenderer();
    if (title == nullptr) return;
    // The flag alone is not enough, because the colour is read through a pointer that is null when
    // none was stored. The shadow below follows the same rule.
    if (o.outlineEnabled() && o.outlineColor()) title->enableOutline(color4Of(*o.outlineColor()), o.outlineSize());
    if (o.shadowEnabled() && o.shadowColor()) {
        title->enableShadow(color4Of(*o.shadowColor()), Size(o.shadowOffsetX(), o.shadowOffsetY()),
                            o.shadowBlurRadius());
    }
}

/// Steps 11-12 end: a nine-slice button takes its insets and nine-slice size, another the
/// common size again.
void applySize(ui::Button* button, const csb::ButtonOptions& o)
{
    if (o.scale9Enabled()) {
        button->setUnifySizeEnabled(false);
        button->ignoreContentAdaptWithSize(false);
        if (const csb::CapInsets* insets = o.capInsets()) {
            button->setCapInsets(Rect(insets->x(), insets->y(), insets->width(), insets->height()));
        }
        // A nine-slice table without this size keeps the size the button already has; the common
        // size in the other branch is not tried for it.
        if (o.scale9Size()) button->setContentSize(Size(o.scale9Size()->width(), o.scale9Size()->height()));
    } else if (o.widgetOptions() && o.widgetOptions()->size()) {
        const csb::FloatSize* size = o.widgetOptions()->size();
        button->setContentSize(Size(size->width(), size->height()));
    }
}

// The first argument is the alpha, hence 255 there and zeros for red, green and blue.
csb::ByteColor opaqueBlack() { return csb::ByteColor(255, 0, 0, 0); }

}  // namespace label_button_reader
}  // namespace

using namespace label_button_reader;

ButtonReader* ButtonReader::getInstance()
{
    // Initialised by the first call only. createInstance hands out the same pointer, so callers
    // share one object and must not delete it.
    static ButtonReader* instance = new ButtonReader();
    return instance;
}

Ref* ButtonReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> ButtonReader::createOptionsWithFlatBuffers(
    const XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    using S = CsbReaderSupport;
    // Flatbuffers does not allow a table or string to be started while another table is open, so
    // the common options and the four resources are written first and only their offsets enter the
    // button table. Colours, insets and size are structs, stored inline and passed as pointers to
    // locals.
    auto& b = *builder;
    const auto common = WidgetReader::createOptionsWithFlatBuffers(element, builder);
    const bool scale9 = S::flag(element, "Scale9Enable");
    const XMLElement* sizeElement = element->FirstChildElement("Size");
    // Read only for a nine-slice button with a Size child; otherwise 0 by 0 is stored. For a plain
    // button the zeros have no effect, since applySize looks at this field only when the
    // nine-slice switch is on.
    const csb::FloatSize scale9Size = scale9 && sizeElement
                                          ? csb::FloatSize(sizeElement->FloatAttribute("X"), sizeElement->FloatAttribute("Y"))
                                          : csb::FloatSize(0, 0);
    const csb::CapInsets insets(element->FloatAttribute("Scale9OriginX"), element->FloatAttribute("Scale9OriginY"),
                                element->FloatAttribute("Scale9Width"), element->FloatAttribute("Scale9Height"));
    const csb::ByteColor givenText = S::color(element, "TextColor", csb::ByteColor(255, 255, 255, 255));
    // The title's alpha is forced to 255 whatever the element says: alpha 128 with red 10, green
    // 20, blue 30 is stored as (255, 10, 20, 30).
    const csb::ByteColor textColor(255, givenText.r(), givenText.g(), givenText.b());
    const csb::ByteColor outline = S::color(element, "OutlineColor", opaqueBlack());
    const csb::ByteColor shadow = S::color(element, "ShadowColor", opaqueBlack());
    const auto normal = S::writeResource(element, "NormalFileData", b, true);
    const auto pressed = S::writeResource(element, "PressedFileData", b, true);
    const auto disabled = S::writeResource(element, "DisabledFileData", b, true);
    const auto font = S::writeResource(element, "FontResource", b, false);
    const std::string text = S::text(element, "ButtonText"), fontName = S::text(element, "FontName");
    // Missing attributes take the fallbacks given here, so an element with nothing but
    // ShadowEnabled gets an opaque black shadow at offset (2, -2) with blur 0.
    const auto options = csb::CreateButtonOptionsDirect(
        b, flatbuffers::Offset<csb::WidgetOptions>(common.o), normal, pressed, disabled, font, text.c_str(),
        fontName.c_str(), element->IntAttribute("FontSize", 14), &textColor, &insets, &scale9Size, scale9,
        S::flag(element, "DisplayState", true), S::flag(element, "OutlineEnabled"), &outline,
        element->IntAttribute("OutlineSize", 1), S::flag(element, "ShadowEnabled"), &shadow,
        element->FloatAttribute("ShadowOffsetX", 2.0f), element->FloatAttribute("ShadowOffsetY", -2.0f),
        element->IntAttribute("ShadowBlurRadius", 0));
    // Only the static type changes; the number is still the same position in the buffer.
    return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void ButtonReader::setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options)
{
    // The cast gives null for a null node too, so a failed create in createNodeWithFlatBuffers
    // ends here. Null options leave the button as it was created.
    auto* button = dynamic_cast<ui::Button*>(node);
    if (button == nullptr || options == nullptr) return;
    const auto& o = *CsbReaderSupport::as<csb::ButtonOptions>(options);
    const bool displayState = o.displaystate();
    button->setScale9Enabled(o.scale9Enabled());
    applyImages(button, o);
    applyTitle(button, o);
    button->setBright(displayState);
    button->setEnabled(displayState);
    applyTitleEffects(button, o);
    // Has to precede applySize, because the common options may carry a size as well: common 100 by
    // 40 with nine-slice 200 by 60 must end as 200 by 60.
    applyWidgetOptions(button, o.widgetOptions());
    applySize(button, o);
    // Set a second time so that displayState decides the final look, whatever the common options
    // and the resizing did in between.
    button->setBright(displayState);
}

Node* ButtonReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    ui::Button* button = ui::Button::create();
    setPropsWithFlatBuffers(button, options);
    return button;
}

bool ButtonReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    // CSLoader asks this before it passes the options on, because flatbuffers accessors do no
    // bounds checks of their own.
    return CsbReaderSupport::verifyAs<csb::ButtonOptions>(verifier, options);
}

void ButtonReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    auto* button = dynamic_cast<ui::Button*>(widget);
    if (button == nullptr) return;
    const DictionaryHelper& d = *DictionaryHelper::getInstance();
    WidgetReader::setPropsFromJson(button, options);
    // 1-4. Nine-slice switch and the state images.
    const bool scale9 = d.getBooleanValue(options, "scale9Enable");
    button->setScale9Enabled(scale9);
    loadJsonImage(options, "normalData", "button image", loaderOf(button, &ui::Button::loadTextureNormal));
    loadJsonImage(options, "pressedData", "button image", loaderOf(button, &ui::Button::loadTexturePressed));
    loadJsonImage(options, "disabledData", "button image", loaderOf(button, &ui::Button::loadTextureDisabled));
    // 5-6. Insets and the nine-slice size (both keys needed).
    if (scale9) {
        button->setCapInsets(capInsetsFromJson(options, 0.0f));
        if (d.checkObjectExists(options, "scale9Width") && d.checkObjectExists(options, "scale9Height")) {
            button->setContentSize(
                Size(d.getFloatValue(options, "scale9Width"), d.getFloatValue(options, "scale9Height")));
        }
    }
    // 7-10. The title.
    if (const char* text = d.getStringValue(options, "text")) button->setTitleText(text);
    // A missing channel counts as 255, so an object with only textColorR = 0 gives (0, 255, 255).
    // The cast keeps the low eight bits: 300 becomes 44.
    auto component = [&](const char* key) { return static_cast<std::uint8_t>(d.getIntValue(options, key, 255)); };
    button->setTitleColor(Color3B(component("textColorR"), component("textColorG"), component("textColorB")));
    button->setTitleFontSize(layoutFontSize(static_cast<float>(d.getIntValue(options, "fontSize", 14))));
    // A missing key sets an empty name here, whereas a null text above leaves the title untouched.
    button->setTitleFontName(d.getStringValue(options, "fontName", ""));
    setColorPropsFromJson(button, options);
}

void ButtonReader::setPropsFromBinary(ui::Widget* widget, BinaryJsonLoader* loader, BinaryJsonNode* options)
{
    auto* button = dynamic_cast<ui::Button*>(widget);
    if (button == nullptr || loader == nullptr || options == nullptr) return;
    // Keys arrive one at a time, so the parts of the rectangle, size and colour are gathered in
    // these locals and applied together after the walk.
    Rect insets;
    Size scale9Size;
    // White fills in for channels without a key: a node with only textColorG = 0 ends as (255, 0,
    // 255).
    Color3B titleColor(255, 255, 255);
    // Pairs with applyBasicProperties after the walk; the common keys met in between take effect
    // only there.
    saveBasicProperties(button);
    walkBinaryProperties(
        button, loader, *options, kBasicKeys | kColorKeys,
        {{"scale9Enable", [&](const BinaryJsonNode& e) { button->setScale9Enabled(valueToBool(e.getValue())); }},
         {"normalData", loadImageEntry(loader, "button image", loaderOf(button, &ui::Button::loadTextureNormal))},
         {"pressedData", loadImageEntry(loader, "button image", loaderOf(button, &ui::Button::loadTexturePressed))},
         {"disabledData", loadImageEntry(loader, "button image", loaderOf(button, &ui::Button::loadTextureDisabled))},
         {"text", [&](const BinaryJsonNode& e) { button->setTitleText(e.getValue()); }},
         {"capInsetsX", storeFloat(insets.origin.x)},
         {"capInsetsY", storeFloat(insets.origin.y)},
         {"capInsetsWidth", storeFloat(insets.size.width)},
         {"capInsetsHeight", storeFloat(insets.size.height)},
         {"scale9Width", storeFloat(scale9Size.width)},
         {"scale9Height", storeFloat(scale9Size.height)},
         {"textColorR", storeByte(titleColor.r)},
         {"textColorG", storeByte(titleColor.g)},
         {"textColorB", storeByte(titleColor.b)},
         {"fontSize", [&](const BinaryJsonNode& e) { button->setTitleFontSize(layoutFontSize(valueToFloat(e.getValue()))); }},
         {"fontName", [&](const BinaryJsonNode& e) { button->setTitleFontName(e.getValue()); }}});
    applyBasicProperties(button);
    // Asked only after the walk, since scale9Enable may come later than the inset and size keys.
    // It also follows applyBasicProperties, so that the nine-slice size replaces the common one.
    if (button->isScale9Enabled()) {
        button->setCapInsets(insets);
        button->setContentSize(scale9Size);
    }
    button->setTitleColor(titleColor);
}

}  // namespace engine::studio
