#pragma once

#include "studio/WidgetReader.h"

namespace engine::studio {

/// Reads "TextBMFont" records: a text drawn with a bitmap font file.
class TextBMFontReader : public WidgetReader {
public:
    /// The single reader, created on first use and never released.
    static TextBMFontReader* getInstance();
    /// The registry's creation function: the single reader.
    static Ref* createInstance();

    /// Applies a JSON bitmap-font text object: common keys, the font file when it exists and parses, the text
    /// ("Text Label"), then the colour keys.
    void setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options) override;
    /// Applies a binary JSON bitmap-font text node: the common keys through the stash, font and text at once.
    void setPropsFromBinary(ui::Widget* widget, BinaryJsonLoader* loader, BinaryJsonNode* options) override;
    /// Writes the reader's options table from an editor XML element; returns its offset.
    flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    /// Applies a bitmap-font table: the font when its file exists and parses, the string, then the common options; the widget follows its text size.
    void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) override;
    /// A new bitmap-font text with the options applied, autoreleased; null on allocation failure.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
    /// Whether `options` is a well-formed table of this reader's kind.
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

}  // namespace engine::studio
