/*
 * Fills a text widget that draws from a character map, out of a binary table, a JSON object or a
 * binary JSON node, and writes the table form from an editor element. The three reading paths end
 * in one setProperty call that takes text, map file, cell size and first character together. They
 * make it only when the map file exists, so without the file the text stays unset too. Common
 * properties are left to the WidgetReader base class.
 */
#include "studio/TextAtlasReader.h"

#include <tinyxml2.h>

#include "studio/BinaryJsonLoader.h"
#include "studio/CsbReaderSupport.h"
#include "studio/DictionaryHelper.h"
#include "ui/TextAtlas.h"

namespace engine::studio {

namespace {
namespace label_text_atlas_reader {

/// The cell size of the older forms when the record gives none.
constexpr int kDefaultCellWidth = 24;
// Both defaults serve the JSON and binary JSON paths only; the table path passes on the cell size
// as stored.
constexpr int kDefaultCellHeight = 32;

}  // namespace label_text_atlas_reader
}  // namespace

using namespace label_text_atlas_reader;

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
    // The base class writes the common part first, since nested tables must be complete before the
    // atlas table begins. Its offset is untyped, hence the cast back to WidgetOptions below.
    const auto common = WidgetReader::createOptionsWithFlatBuffers(element, builder);
    const auto map = S::writeResource(element, "LabelAtlasFileImage_CNB", *builder, false);
    const std::string text = S::text(element, "LabelText", "0123456789"), start = S::text(element, "StartChar");
    // The Direct form writes both strings itself. A missing CharWidth or CharHeight attribute is
    // stored as 0.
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
    // Comes after the common options, so that it overrides any size mode they set.
    atlas->ignoreContentAdaptWithSize(true);
}

Node* TextAtlasReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    ui::TextAtlas* atlas = ui::TextAtlas::create();
    // If creation gave null, the cast inside finds no atlas and returns at once, so the null
    // reaches the caller unharmed.
    setPropsWithFlatBuffers(atlas, options);
    return atlas;
}

bool TextAtlasReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    // Must name the same table type that setPropsWithFlatBuffers reads; change the two together.
    return CsbReaderSupport::verifyAs<csb::TextAtlasOptionsTable>(verifier, options);
}

void TextAtlasReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    auto* atlas = dynamic_cast<ui::TextAtlas*>(widget);
    if (atlas == nullptr) return;
    const DictionaryHelper& d = *DictionaryHelper::getInstance();
    WidgetReader::setPropsFromJson(atlas, options);
    // The character map: a file (an absent object counts as one) that must exist.
    const rapidjson::Value& map = d.getSubDictionary(options, "charMapFileData");
    // Only type 0, a file, is handled. With any other type the map, the text and the cell size are
    // all skipped.
    if (d.getIntValue(map, "resourceType") == 0) {
        const std::string file = CsbReaderSupport::existingNamedFile(resolveResourcePath(map, "path", 0), "character map");
        if (!file.empty()) {
            atlas->setProperty(d.getStringValue(options, "stringValue", "12345678"), file,
                               d.getIntValue(options, "itemWidth", kDefaultCellWidth),
                               d.getIntValue(options, "itemHeight", kDefaultCellHeight),
                               d.getStringValue(options, "startCharMap", ""));
        }
    }
    setColorPropsFromJson(atlas, options);
}

void TextAtlasReader::setPropsFromBinary(ui::Widget* widget, BinaryJsonLoader* loader, BinaryJsonNode* options)
{
    auto* atlas = dynamic_cast<ui::TextAtlas*>(widget);
    if (atlas == nullptr || loader == nullptr || options == nullptr) return;
    // The keys come one at a time during the walk, but setProperty needs them together. They are
    // collected here first, so their order in the record does not matter.
    std::string text, map, startCharacter;
    int mapType = -1;  // no map met
    // Kept as floats for storeFloat and cut to whole numbers at the end: 24.9 becomes 24.
    float cellWidth = kDefaultCellWidth, cellHeight = kDefaultCellHeight;
    saveBasicProperties(atlas);
    walkBinaryProperties(
        atlas, loader, *options, kBasicKeys | kColorKeys,
        {{"stringValue", [&](const BinaryJsonNode& e) { text = e.getValue(); }},
         {"charMapFileData", [&](const BinaryJsonNode& e) {
              // The type is read first because resolving the path depends on it.
              mapType = binaryResourceType(e);
              map = resolveResourcePathFromBinary(loader, e, mapType);
          }},
         {"itemWidth", storeFloat(cellWidth)},
         {"itemHeight", storeFloat(cellHeight)},
         {"startCharMap", [&](const BinaryJsonNode& e) { startCharacter = e.getValue(); }}});
    // A record without a map leaves mapType at -1, so the collected text and sizes are dropped.
    if (mapType == 0) {
        const std::string file = CsbReaderSupport::existingNamedFile(map, "character map");
        if (!file.empty()) {
            atlas->setProperty(text, file, static_cast<int>(cellWidth), static_cast<int>(cellHeight), startCharacter);
        }
    }
    applyBasicProperties(atlas);
}

}  // namespace engine::studio
