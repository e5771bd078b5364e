#include "studio/TextAtlasReader.h"

#include <tinyxml2.h>

#include "studio/CsbReaderSupport.h"
#include "ui/TextAtlas.h"

namespace engine::studio {

TextAtlasReader* TextAtlasReader::getInstance()
{
    static TextAtlasReader* instance = new TextAtlasReader();
    return instance;
}

Ref* TextAtlasReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> TextAtlasReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    using S = CsbReaderSupport;
    const auto common = WidgetReader::createOptionsWithFlatBuffers(element, builder);
    const auto map = S::writeResource(element, "LabelAtlasFileImage_CNB", *builder, false);
    const std::string text = S::text(element, "LabelText", "0123456789"), start = S::text(element, "StartChar");
    const auto options = csb::CreateTextAtlasOptionsTableDirect(
        *builder, flatbuffers::Offset<csb::WidgetOptions>(common.o), map, text.c_str(), start.c_str(),
        element->IntAttribute("CharWidth"), element->IntAttribute("CharHeight"));
    return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void TextAtlasReader::setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options)
{
    auto* atlas = dynamic_cast<ui::TextAtlas*>(node);
    if (atlas == nullptr || options == nullptr) return;
    const auto& o = *CsbReaderSupport::as<csb::TextAtlasOptionsTable>(options);
    const std::string map = CsbReaderSupport::existingFile(o.charMapFileData(), "character map");
    if (!map.empty()) {
        atlas->setProperty(CsbReaderSupport::str(o.stringValue()), map, o.itemWidth(), o.itemHeight(), CsbReaderSupport::str(o.startCharMap()));
    }
    applyWidgetOptions(atlas, o.widgetOptions());
    atlas->ignoreContentAdaptWithSize(true);
}

Node* TextAtlasReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    ui::TextAtlas* atlas = ui::TextAtlas::create();
    setPropsWithFlatBuffers(atlas, options);
    return atlas;
}

bool TextAtlasReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return CsbReaderSupport::verifyAs<csb::TextAtlasOptionsTable>(verifier, options);
}

}  // namespace engine::studio
