#include "studio/TextFieldReader.h"

#include <tinyxml2.h>

#include "studio/CsbReaderSupport.h"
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
    field->setFontSize(o.fontSize());
    field->setFontName(S::str(o.fontName()));
    field->setMaxLengthEnabled(o.maxLengthEnabled());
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
    field->setUnifySizeEnabled(false);
    field->ignoreContentAdaptWithSize(false);
    if (auto* label = dynamic_cast<Label*>(field->getVirtualRenderer())) label->setLineBreakWithoutSpace(true);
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
    const auto common = WidgetReader::createOptionsWithFlatBuffers(element, builder);
    const auto font = S::writeResource(element, "FontResource", b, false);
    const std::string placeHolder = S::text(element, "PlaceHolderText", "Text Field");
    const std::string text = S::text(element, "LabelText"), fontName = S::text(element, "FontName");
    const std::string passwordStyle = S::text(element, "PasswordStyleText", "*");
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
    applyText(field, o);
    applyWidgetOptions(field, o.widgetOptions());
    applySize(field, o);
}

Node* TextFieldReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    ui::TextField* field = ui::TextField::create();
    setPropsWithFlatBuffers(field, options);
    return field;
}

bool TextFieldReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return CsbReaderSupport::verifyAs<csb::TextFieldOptionsTable>(verifier, options);
}

}  // namespace engine::studio
