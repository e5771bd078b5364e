/*
 * Moves text records between stored forms and ui::Text widgets. createOptionsWithFlatBuffers turns
 * an editor XML element into a table, and setPropsWithFlatBuffers, called directly or through
 * createNodeWithFlatBuffers, applies such a table: applyText sets the text's own fields first,
 * then come the common widget options, the text colour and the size. Two further entry points
 * apply JSON and binary JSON records to an existing widget, key by key. The binary path brackets
 * its key walk between saveBasicProperties and applyBasicProperties, and the three calls must stay
 * in that order.
 */
#include "studio/TextReader.h"

#include <tinyxml2.h>

#include <map>

#include "studio/BinaryJsonLoader.h"
#include "studio/CsbReaderSupport.h"
#include "studio/DictionaryHelper.h"
#include "text/Label.h"
#include "ui/Text.h"

namespace engine::studio {

namespace {
namespace label_text_reader {

using tinyxml2::XMLElement;

Color4B color4Of(const csb::ByteColor& c) { return Color4B(c.r(), c.g(), c.b(), c.a()); }

/// The editor's alignment names; another text keeps `fallback`.
int alignmentOf(const XMLElement* element, const char* name, const std::map<std::string, int>& names)
{
    // Attribute returns null when the attribute is absent, and a std::string key can't be built
    // from null, so the lookup is skipped then.
    const char* value = element->Attribute(name);
    const auto found = value ? names.find(value) : names.end();
    // A missing attribute and an unlisted name both give 0, which in the two maps used below is
    // left or top.
    return found == names.end() ? 0 : found->second;
}

/// An outlined text of a font file is given its font with the outline at once: its label then
/// builds only the outlined atlas that it draws with, where the plain atlas of the font would
/// be built first and dropped at the outline. The font name set next finds the same atlas.
void takeOutlinedFont(ui::Text* text, const std::string& fontFile, const csb::TextOptions& o)
{
    // Without a font file, an outline colour or an outline of at least 1 there is no outlined
    // atlas to prepare, and the ordinary calls in applyText do the whole job.
    if (fontFile.empty() || !o.outlineEnabled() || !o.outlineColor() || o.outlineSize() < 1) return;
    auto* label = dynamic_cast<Label*>(text->getVirtualRenderer());
    if (label == nullptr) return;
    // Starts from the label's present configuration, so settings other than the file, size and
    // outline are carried over.
    TTFConfig config = label->getTTFConfig();
    config.fontFilePath = fontFile;
    // Reads the size back from the widget, so applyText has to call setFontSize before this
    // function.
    config.fontSize = text->getFontSize();
    config.outlineSize = o.outlineSize();
    label->setTTFConfig(config);
}

/// Steps 1-8: everything of the text itself.
void applyText(ui::Text* text, const csb::TextOptions& o)
{
    text->setTouchScaleChangeEnabled(o.touchScaleEnable());
    text->setFontSize(WidgetReader::layoutFontSize(static_cast<float>(o.fontSize())));
    const Size area(static_cast<float>(o.areaWidth()), static_cast<float>(o.areaHeight()));
    // Only an area of zero by zero is skipped, leaving the widget's own area in place; 200 by 0 is
    // still applied.
    if (!area.equals(Size::ZERO)) text->setTextAreaSize(area);
    const std::string fontFile = CsbReaderSupport::existingFile(o.fontResource(), "text font");
    takeOutlinedFont(text, fontFile, o);
    // A font file that was found wins over the font name; the name is used only when existingFile
    // returned an empty path.
    text->setFontName(fontFile.empty() ? CsbReaderSupport::str(o.fontName()) : fontFile);
    text->setTextHorizontalAlignment(static_cast<TextHAlignment>(o.hAlignment()));
    text->setTextVerticalAlignment(static_cast<TextVAlignment>(o.vAlignment()));
    // The colour is an optional field of the table and reads as null when it was not stored, so it
    // is tested before being dereferenced; the shadow below follows the same rule.
    if (o.outlineEnabled() && o.outlineColor()) text->enableOutline(color4Of(*o.outlineColor()), o.outlineSize());
    if (o.shadowEnabled() && o.shadowColor()) {
        text->enableShadow(color4Of(*o.shadowColor()), Size(o.shadowOffsetX(), o.shadowOffsetY()),
                           o.shadowBlurRadius());
    }
    text->setString(CsbReaderSupport::str(o.text()));
}

}  // namespace label_text_reader
}  // namespace

using namespace label_text_reader;

TextReader* TextReader::getInstance()
{
    static TextReader* instance = new TextReader();
    return instance;
}

Ref* TextReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> TextReader::createOptionsWithFlatBuffers(
    const XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    using S = CsbReaderSupport;
    auto& b = *builder;
    // FlatBuffers can't build one table while another is open, so the common options, and the font
    // resource below, are finished before the text table is started and enter it as offsets.
    const auto common = WidgetReader::createOptionsWithFlatBuffers(element, builder);
    const csb::ByteColor black(255, 0, 0, 0);
    const csb::ByteColor outline = S::color(element, "OutlineColor", black);
    const csb::ByteColor shadow = S::color(element, "ShadowColor", black);
    const auto font = S::writeResource(element, "FontResource", b, false);
    // Both strings are kept in locals because the create call below takes plain character
    // pointers, which must stay valid until it has copied them.
    const std::string fontName = S::text(element, "FontName"), label = S::text(element, "LabelText", "Text Label");
    // The numbers stored here are cast straight to the alignment enums in applyText, so the maps
    // and the enums have to agree. For example, "HT_Right" is stored as 2 and read back as
    // TextHAlignment 2.
    const int hAlign = alignmentOf(element, "HorizontalAlignmentType", {{"HT_Left", 0}, {"HT_Center", 1}, {"HT_Right", 2}});
    const int vAlign = alignmentOf(element, "VerticalAlignmentType", {{"VT_Top", 0}, {"VT_Center", 1}, {"VT_Bottom", 2}});
    // Absent attributes get their defaults here, such as font size 20 or a shadow offset of 2 and
    // -2. The colours are passed by address, which is fine for locals since FlatBuffers stores
    // structs inline in the table.
    const auto options = csb::CreateTextOptionsDirect(
        b, flatbuffers::Offset<csb::WidgetOptions>(common.o), font, fontName.c_str(),
        element->IntAttribute("FontSize", 20), label.c_str(), element->IntAttribute("AreaWidth"),
        element->IntAttribute("AreaHeight"), hAlign, vAlign, S::flag(element, "TouchScaleChangeAble"),
        S::flag(element, "IsCustomSize"), S::flag(element, "OutlineEnabled"), &outline,
        element->IntAttribute("OutlineSize", 1), S::flag(element, "ShadowEnabled"), &shadow,
        element->FloatAttribute("ShadowOffsetX", 2.0f), element->FloatAttribute("ShadowOffsetY", -2.0f),
        element->IntAttribute("ShadowBlurRadius", 0));
    // Only the offset's static type changes; the reading side has to cast the table back to
    // TextOptions.
    return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void TextReader::setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options)
{
    auto* text = dynamic_cast<ui::Text*>(node);
    if (text == nullptr || options == nullptr) return;
    const auto& o = *CsbReaderSupport::as<csb::TextOptions>(options);
    applyText(text, o);
    // 9-12. The common colour is the text's colour, not a tint of the widget.
    const Color3B nodeColor = text->getColor();
    applyWidgetOptions(text, o.widgetOptions());
    // Puts back the colour saved before applyWidgetOptions ran; saving it any later would capture
    // the common colour instead.
    text->setColor(nodeColor);
    const csb::WidgetOptions* common = o.widgetOptions();
    if (common != nullptr && common->color()) text->setTextColor(color4Of(*common->color()));
    // 13-14. Size: the text's own unless the file gives a custom size.
    text->setUnifySizeEnabled(false);
    // Must precede the test below, which reads this flag back from the widget. A custom size turns
    // content adaptation off, and only then is the stored size applied; otherwise the size follows
    // the text.
    text->ignoreContentAdaptWithSize(!o.isCustomSize());
    if (!text->isIgnoreContentAdaptWithSize() && common != nullptr && common->size()) {
        text->setContentSize(Size(common->size()->width(), common->size()->height()));
    }
}

Node* TextReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    ui::Text* text = ui::Text::create();
    // If creation failed, the cast inside turns null into null and the call returns at once, so
    // null is passed on to the caller. Null options leave a new text with its defaults.
    setPropsWithFlatBuffers(text, options);
    return text;
}

bool TextReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return CsbReaderSupport::verifyAs<csb::TextOptions>(verifier, options);
}

// An absent string, size or font name is replaced by a default, while an absent text area or
// alignment leaves the widget's present value untouched.
void TextReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    auto* text = dynamic_cast<ui::Text*>(widget);
    if (text == nullptr) return;
    const DictionaryHelper& d = *DictionaryHelper::getInstance();
    WidgetReader::setPropsFromJson(text, options);
    // 1-4. Touch scaling, string, size and font (a file next to the JSON file, else a system font).
    text->setTouchScaleChangeEnabled(d.getBooleanValue(options, "touchScaleEnable"));
    text->setString(d.getStringValue(options, "text", "Text Label"));
    text->setFontSize(layoutFontSize(static_cast<float>(d.getIntValue(options, "fontSize", 20))));
    text->setFontName(fontNameOrFile(d.getStringValue(options, "fontName", "")));
    // 5-7. The text area (both keys needed) and the alignments.
    if (d.checkObjectExists(options, "areaWidth") && d.checkObjectExists(options, "areaHeight")) {
        // Both dimensions are set in one call here, unlike in the binary reader, where they come
        // from separate entries.
        text->setTextAreaSize(Size(d.getFloatValue(options, "areaWidth"), d.getFloatValue(options, "areaHeight")));
    }
    if (d.checkObjectExists(options, "hAlignment")) {
        text->setTextHorizontalAlignment(enumFrom<TextHAlignment>(d.getIntValue(options, "hAlignment"), 2));
    }
    if (d.checkObjectExists(options, "vAlignment")) {
        text->setTextVerticalAlignment(enumFrom<TextVAlignment>(d.getIntValue(options, "vAlignment"), 2));
    }
    setColorPropsFromJson(text, options);
}

// Text keys act on the widget as their handlers run, while the common keys are collected and take
// effect together at the end.
void TextReader::setPropsFromBinary(ui::Widget* widget, BinaryJsonLoader* loader, BinaryJsonNode* options)
{
    auto* text = dynamic_cast<ui::Text*>(widget);
    if (text == nullptr || loader == nullptr || options == nullptr) return;
    auto value = [](const BinaryJsonNode& e) { return e.getValue(); };
    // Has to run before the walk, so that common properties the record doesn't mention can keep
    // the widget's current values when they are applied.
    saveBasicProperties(text);
    // The flags name the shared key groups the walk deals with itself; the list adds the keys
    // particular to text. The handlers capture the local widget pointer by reference, so they are
    // valid only during this call.
    walkBinaryProperties(
        text, loader, *options, kBasicKeys | kColorKeys,
        {{"touchScaleEnable", [&](const BinaryJsonNode& e) { text->setTouchScaleChangeEnabled(valueToBool(value(e))); }},
         {"text", [&](const BinaryJsonNode& e) { text->setString(value(e)); }},
         {"fontSize", [&](const BinaryJsonNode& e) { text->setFontSize(layoutFontSize(static_cast<float>(valueToInt(value(e))))); }},
         {"fontName", [&](const BinaryJsonNode& e) { text->setFontName(fontNameOrFile(value(e))); }},
         {"areaWidth", [&](const BinaryJsonNode& e) {
              // Width and height arrive as separate entries, so each handler keeps the other
              // dimension. From 0 by 0, a width of 200 gives 200 by 0 and a height of 50 then
              // gives 200 by 50; the reverse order ends the same.
              text->setTextAreaSize(Size(valueToFloat(value(e)), text->getTextAreaSize().height));
          }},
         {"areaHeight", [&](const BinaryJsonNode& e) {
              text->setTextAreaSize(Size(text->getTextAreaSize().width, valueToFloat(value(e))));
          }},
         {"hAlignment", [&](const BinaryJsonNode& e) {
              text->setTextHorizontalAlignment(enumFrom<TextHAlignment>(valueToInt(value(e)), 2));
          }},
         {"vAlignment", [&](const BinaryJsonNode& e) {
              text->setTextVerticalAlignment(enumFrom<TextVAlignment>(valueToInt(value(e)), 2));
          }}});
    // Closes the bracket opened by saveBasicProperties; without it the collected common properties
    // would not reach the widget.
    applyBasicProperties(text);
}

}  // namespace engine::studio
