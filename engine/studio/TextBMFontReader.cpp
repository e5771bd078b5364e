#include "studio/TextBMFontReader.h"

#include <tinyxml2.h>

#include "studio/CsbReaderSupport.h"
#include "text/FontAtlasCache.h"
#include "ui/TextBMFont.h"

namespace engine::studio {

TextBMFontReader* TextBMFontReader::getInstance()
{
    static TextBMFontReader* instance = new TextBMFontReader();
    return instance;
}

Ref* TextBMFontReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> TextBMFontReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    const auto common = WidgetReader::createOptionsWithFlatBuffers(element, builder);
    const auto font = CsbReaderSupport::writeResource(element, "LabelBMFontFile_CNB", *builder, false);
    const std::string text = CsbReaderSupport::text(element, "LabelText", "Fnt Text Label");
    const auto options = csb::CreateTextBMFontOptionsTableDirect(
        *builder, flatbuffers::Offset<csb::WidgetOptions>(common.o), font, text.c_str());
    return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void TextBMFontReader::setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options)
{
    auto* label = dynamic_cast<ui::TextBMFont*>(node);
    if (label == nullptr || options == nullptr) return;
    const auto& o = *CsbReaderSupport::as<csb::TextBMFontOptionsTable>(options);
    // 1. The font, only when its file exists and parses.
    const std::string font = CsbReaderSupport::existingFile(o.fileNameData(), "bitmap font");
    if (!font.empty()) {
        // The cache logs a font that does not parse; the check's reference is given back.
        if (FontAtlas* atlas = FontAtlasCache::getFontAtlasFNT(font)) {
            label->setFntFile(font);
            FontAtlasCache::releaseFontAtlas(atlas);
        }
    }
    // 2-4. The string, the common options, and the size of the text.
    label->setString(o.text() ? o.text()->str() : std::string());
    applyWidgetOptions(label, o.widgetOptions());
    label->ignoreContentAdaptWithSize(true);
}

Node* TextBMFontReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    ui::TextBMFont* label = ui::TextBMFont::create();
    setPropsWithFlatBuffers(label, options);
    return label;
}

bool TextBMFontReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return CsbReaderSupport::verifyAs<csb::TextBMFontOptionsTable>(verifier, options);
}

}  // namespace engine::studio
