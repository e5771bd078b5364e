#pragma once

#include "studio/WidgetReader.h"

namespace engine::studio {

/// Reads "TextAtlas" records: a text drawn from a character-map image of fixed-size cells.
class TextAtlasReader : public WidgetReader {
public:
    /// The single reader, created on first use and never released.
    static TextAtlasReader* getInstance();
    /// The registry's creation function: the single reader.
    static Ref* createInstance();

    /// Applies a JSON atlas object: common keys, the character map with text ("12345678"), 24 by 32 cells and
    /// first character when the map file exists, then the colour keys.
    void setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options) override;
    /// Applies a binary JSON atlas node: the common keys through the stash; the map, text and cells after the
    /// walk when the map file exists.
    void setPropsFromBinary(ui::Widget* widget, BinaryJsonLoader* loader, BinaryJsonNode* options) override;
    /// Writes the reader's options table from an editor XML element; returns its offset.
    flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    /// Applies an atlas table: the character map when its file exists, then the common options; the widget follows its text size.
    void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) override;
    /// A new atlas text with the options applied, autoreleased; null on allocation failure.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
    /// Whether `options` is a well-formed table of this reader's kind.
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

}  // namespace engine::studio
