/*
 * Fills a text input widget out of a binary table, a JSON object or a binary JSON node, and writes
 * the table form from an editor element. The table path works in three stages: texts and modes,
 * the common options of the WidgetReader base class, then the size. The JSON path starts with the
 * common options and then reads its keys in a fixed order, while the binary JSON path applies each
 * key as it is met. As a result, the paths differ in what they do with missing keys and
 * switched-off modes.
 */
#include "studio/TextFieldReader.h"

#include <tinyxml2.h>

#include "studio/BinaryJsonLoader.h"
#include "studio/CsbReaderSupport.h"
#include "studio/DictionaryHelper.h"
#include "text/Label.h"
#include "ui/TextField.h"

namespace engine::studio {

namespace {
namespace label_text_field_reader {

/// Steps 1-7: texts, font size and name, length limit, password mode, then a font file that
/// exists replaces the font name (a missing one is logged and the name stays).
void applyText(ui::TextField* field, const csb::TextFieldOptionsTable& o)
{
    using S = CsbReaderSupport;
    field->setPlaceHolder(S::str(o.placeHolder()));
    field->setString(S::str(o.text()));
    // layoutFontSize works in floats and the field takes an int, so a fraction is cut off: a
    // result of 20.8 gives 20.
    field->setFontSize(int(WidgetReader::layoutFontSize(float(o.fontSize()))));
    field->setFontName(S::str(o.fontName()));
    field->setMaxLengthEnabled(o.maxLengthEnabled());
    // The stored limit counts only when the limit is enabled; otherwise the field keeps the number
    // it had. The password sign below follows the same rule.
    if (o.maxLengthEnabled()) field->setMaxLength(o.maxLength());
    field->setPasswordEnabled(o.passwordEnabled());
    if (o.passwordEnabled()) field->setPasswordStyleText(S::str(o.passwordStyleText()));
    const std::string fontFile = S::existingFile(o.fontResource(), "text field font");
    if (!fontFile.empty()) field->setFontName(fontFile);
}

/// Steps 9-10: the field keeps the stored size instead of its renderer's, wrapping its text at
/// any character.
void applySize(ui::TextField* field, const csb::TextFieldOptionsTable& o)
{
    // Both automatic size modes go off before the stored size is set, so that this size is the one
    // that stays.
    field->setUnifySizeEnabled(false);
    field->ignoreContentAdaptWithSize(false);
    // The wrapping is set only if the renderer is a Label; any other renderer, or none, is passed
    // over.
    if (auto* label = dynamic_cast<Label*>(field->getVirtualRenderer())) label->setLineBreakWithoutSpace(true);
    // The common options and the size inside them are both optional in the table. If either is
    // absent, the field keeps its present size.
    if (o.widgetOptions() && o.widgetOptions()->size()) {
        field->setContentSize(Size(o.widgetOptions()->size()->width(), o.widgetOptions()->size()->height()));
    }
}

}  // namespace label_text_field_reader
}  // namespace

using namespace label_text_field_reader;

TextFieldReader* TextFieldReader::getInstance()
{
    static TextFieldReader* instance = new TextFieldReader();
    return instance;
}

Ref* TextFieldReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> TextFieldReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    using S = CsbReaderSupport;
    auto& b = *builder;
    // The common part and the font reference come first, since nested tables must be complete
    // before the field's own table begins.
    const auto common = WidgetReader::createOptionsWithFlatBuffers(element, builder);
    const auto font = S::writeResource(element, "FontResource", b, false);
    const std::string placeHolder = S::text(element, "PlaceHolderText", "Text Field");
    const std::string text = S::text(element, "LabelText"), fontName = S::text(element, "FontName");
    const std::string passwordStyle = S::text(element, "PasswordStyleText", "*");
    // The arguments are matched by position, so they must follow the order of the generated
    // function. An element without these attributes gets font size 20, the sign "*" and a limit of
    // 10.
    const auto options = csb::CreateTextFieldOptionsTableDirect(
        b, flatbuffers::Offset<csb::WidgetOptions>(common.o), font, fontName.c_str(),
        element->IntAttribute("FontSize", 20), text.c_str(), placeHolder.c_str(), S::flag(element, "PasswordEnable"),
        passwordStyle.c_str(), S::flag(element, "MaxLengthEnable"), element->IntAttribute("MaxLengthText", 10), 0, 0,
        S::flag(element, "IsCustomSize"));
    return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void TextFieldReader::setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options)
{
    auto* field = dynamic_cast<ui::TextField*>(node);
    if (field == nullptr || options == nullptr) return;
    const auto& o = *CsbReaderSupport::as<csb::TextFieldOptionsTable>(options);
    // The size stage must stay last: the common options could otherwise change the size modes and
    // the content size it sets.
    applyText(field, o);
    applyWidgetOptions(field, o.widgetOptions());
    applySize(field, o);
}

Node* TextFieldReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    ui::TextField* field = ui::TextField::create();
    // Null is accepted here: if creation failed, nothing is applied and null is returned.
    setPropsWithFlatBuffers(field, options);
    return field;
}

bool TextFieldReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    // Names the table type that setPropsWithFlatBuffers reads; the two must stay the same.
    return CsbReaderSupport::verifyAs<csb::TextFieldOptionsTable>(verifier, options);
}

void TextFieldReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    auto* field = dynamic_cast<ui::TextField*>(widget);
    if (field == nullptr) return;
    const DictionaryHelper& d = *DictionaryHelper::getInstance();
    // The common keys go first, so the field's own keys below win where both touch the same
    // property.
    WidgetReader::setPropsFromJson(field, options);
    // 2-5. Place-holder (when present), text, size and font.
    if (d.checkObjectExists(options, "placeHolder")) {
        field->setPlaceHolder(d.getStringValue(options, "placeHolder", "input words here"));
    }
    field->setString(d.getStringValue(options, "text", "Text Tield"));
    field->setFontSize(int(layoutFontSize(float(d.getIntValue(options, "fontSize", 20)))));
    // The name goes through fontNameOrFile here, while the binary JSON path hands it to the field
    // as it stands.
    field->setFontName(fontNameOrFile(d.getStringValue(options, "fontName", "")));
    // 6. The touch area (both keys needed); 7-8. maximum length and password mode.
    if (d.checkObjectExists(options, "touchSizeWidth") && d.checkObjectExists(options, "touchSizeHeight")) {
        field->setTouchSize(Size(d.getFloatValue(options, "touchSizeWidth"), d.getFloatValue(options, "touchSizeHeight")));
    }
    // The switch is always written, but the number only when it is on. An enabled limit without a
    // "maxLength" key becomes 10; a disabled one ignores the key. The password mode works alike,
    // with "*" as its sign.
    const bool maxLength = d.getBooleanValue(options, "maxLengthEnable");
    field->setMaxLengthEnabled(maxLength);
    if (maxLength) field->setMaxLength(d.getIntValue(options, "maxLength", 10));
    const bool password = d.getBooleanValue(options, "passwordEnable");
    field->setPasswordEnabled(password);
    if (password) field->setPasswordStyleText(d.getStringValue(options, "passwordStyleText", "*"));
    setColorPropsFromJson(field, options);
}

void TextFieldReader::setPropsFromBinary(ui::Widget* widget, BinaryJsonLoader* loader, BinaryJsonNode* options)
{
    auto* field = dynamic_cast<ui::TextField*>(widget);
    if (field == nullptr || loader == nullptr || options == nullptr) return;
    // Shorthand for the raw text of a node; the handlers convert it to a number or a flag where
    // they need one.
    auto value = [](const BinaryJsonNode& e) { return e.getValue(); };
    saveBasicProperties(field);
    // Handlers write straight to the field in the order of the record, and a missing key leaves
    // its property alone. Unlike the other two paths, this one stores the limit and the password
    // sign even when their modes are off, because the switch may come later in the record.
    walkBinaryProperties(
        field, loader, *options, kBasicKeys | kColorKeys,
        {{"placeHolder", [&](const BinaryJsonNode& e) { field->setPlaceHolder(value(e)); }},
         {"text", [&](const BinaryJsonNode& e) { field->setString(value(e)); }},
         {"fontSize", [&](const BinaryJsonNode& e) { field->setFontSize(int(layoutFontSize(float(valueToInt(value(e)))))); }},
         {"fontName", [&](const BinaryJsonNode& e) { field->setFontName(value(e)); }},
         {"touchSizeWidth", [&](const BinaryJsonNode& e) {
              // Width and height are separate keys, so each handler keeps the other side. From 0
              // by 0, a width of 200 gives 200 by 0 and a height of 40 then gives 200 by 40; the
              // reverse order ends the same. One key alone is enough here, while JSON needs both.
              field->setTouchSize(Size(valueToFloat(value(e)), field->getTouchSize().height));
          }},
         {"touchSizeHeight", [&](const BinaryJsonNode& e) {
              field->setTouchSize(Size(field->getTouchSize().width, valueToFloat(value(e))));
          }},
         {"maxLengthEnable", [&](const BinaryJsonNode& e) { field->setMaxLengthEnabled(valueToBool(value(e))); }},
         {"maxLength", [&](const BinaryJsonNode& e) { field->setMaxLength(valueToInt(value(e))); }},
         {"passwordEnable", [&](const BinaryJsonNode& e) { field->setPasswordEnabled(valueToBool(value(e))); }},
         {"passwordStyleText", [&](const BinaryJsonNode& e) { field->setPasswordStyleText(value(e)); }}});
    // Must follow the walk, which comes between it and saveBasicProperties.
    applyBasicProperties(field);
}

}  // namespace engine::studio
