/*
 * Fills a text widget that uses a bitmap font, out of a binary table, a JSON object or a binary
 * JSON node, and writes the table form from an editor element. All three reading paths pass the
 * font through loadFontFile, which first tries it in the font cache and leaves the label's font
 * alone if that fails. The text does not depend on the font: it is set even when the font is
 * missing. Common properties come from the WidgetReader base class.
 */
#include "studio/TextBMFontReader.h"

#include <tinyxml2.h>

#include "studio/BinaryJsonLoader.h"
#include "studio/CsbReaderSupport.h"
#include "studio/DictionaryHelper.h"
#include "text/FontAtlasCache.h"
#include "ui/TextBMFont.h"

namespace engine::studio {

namespace {
namespace label_text_bmfont_reader {

/// Sets the font file `path` on `label` when it parses; nothing for an empty path. The cache
/// logs a font that does not parse; the check's reference is given back.
void loadFontFile(ui::TextBMFont* label, const std::string& path)
{
    if (path.empty()) return;
    if (FontAtlas* atlas = FontAtlasCache::getFontAtlasFNT(path)) {
        label->setFntFile(path);
        // Released only after setFntFile, so the parsed font is still held while the label takes
        // it up. Released earlier, it could be dropped and have to be parsed again.
        FontAtlasCache::releaseFontAtlas(atlas);
    }
}

}  // namespace label_text_bmfont_reader
}  // namespace

using namespace label_text_bmfont_reader;

TextBMFontReader* TextBMFontReader::getInstance()
{
    static TextBMFontReader* instance = new TextBMFontReader();
    return instance;
}

// Returns the shared reader without adding a reference for the caller.
Ref* TextBMFontReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> TextBMFontReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    // The common part and the font reference are finished before the label's table starts, as
    // FlatBuffers does not allow nested building.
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
    loadFontFile(label, CsbReaderSupport::existingFile(o.fileNameData(), "bitmap font"));
    // 2-4. The string, the common options, and the size of the text.
    label->setString(o.text() ? o.text()->str() : std::string());
    // The common options follow font and string, and the size mode comes last so that they cannot
    // change it again.
    applyWidgetOptions(label, o.widgetOptions());
    label->ignoreContentAdaptWithSize(true);
}

Node* TextBMFontReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    ui::TextBMFont* label = ui::TextBMFont::create();
    // A null label passes through: the cast inside fails and nothing is applied.
    setPropsWithFlatBuffers(label, options);
    return label;
}

bool TextBMFontReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return CsbReaderSupport::verifyAs<csb::TextBMFontOptionsTable>(verifier, options);
}

void TextBMFontReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    auto* label = dynamic_cast<ui::TextBMFont*>(widget);
    if (label == nullptr) return;
    const DictionaryHelper& d = *DictionaryHelper::getInstance();
    WidgetReader::setPropsFromJson(label, options);
    const rapidjson::Value& font = d.getSubDictionary(options, "fileNameData");
    // Only type 0, a file, is loaded; another type keeps the label's present font, while text and
    // colours are still applied.
    if (d.getIntValue(font, "resourceType") == 0) {
        loadFontFile(label, CsbReaderSupport::existingNamedFile(resolveResourcePath(font, "path", 0), "bitmap font"));
    }
    // A missing key sets "Text Label" here, whereas the binary JSON path then leaves the string
    // untouched.
    label->setString(d.getStringValue(options, "text", "Text Label"));
    setColorPropsFromJson(label, options);
}

void TextBMFontReader::setPropsFromBinary(ui::Widget* widget, BinaryJsonLoader* loader, BinaryJsonNode* options)
{
    auto* label = dynamic_cast<ui::TextBMFont*>(widget);
    if (label == nullptr || loader == nullptr || options == nullptr) return;
    saveBasicProperties(label);
    // Font and text do not need each other, so each handler applies its value as soon as its key
    // is met and nothing has to be collected.
    walkBinaryProperties(
        label, loader, *options, kBasicKeys | kColorKeys,
        {{"fileNameData", [&](const BinaryJsonNode& e) {
              // Leaves only this handler, and the walk goes on. Past this point the type is known
              // to be 0, which is why 0 is passed on below.
              if (binaryResourceType(e) != 0) return;
              loadFontFile(label, CsbReaderSupport::existingNamedFile(resolveResourcePathFromBinary(loader, e, 0), "bitmap font"));
          }},
         {"text", [&](const BinaryJsonNode& e) { label->setString(e.getValue()); }}});
    // Closes what saveBasicProperties opened; the walk has to run between the two calls.
    applyBasicProperties(label);
}

}  // namespace engine::studio
