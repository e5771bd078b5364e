#pragma once

#include "studio/WidgetReader.h"

namespace engine::studio {

/// Reads "Text" records: the string, font file or name, size, area, alignment, outline and shadow.
class TextReader : public WidgetReader {
public:
    /// The single reader, created on first use and never released.
    static TextReader* getInstance();
    /// The registry's creation function: the single reader.
    static Ref* createInstance();

    /// Applies a JSON text object: common keys, touch scaling, string ("Text Label"), size (20), font, text
    /// area, alignments, then the colour keys.
    void setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options) override;
    /// Applies a binary JSON text node: the common keys through the stash, the text keys at once.
    void setPropsFromBinary(ui::Widget* widget, BinaryJsonLoader* loader, BinaryJsonNode* options) override;
    /// Writes the reader's options table from an editor XML element; returns its offset.
    flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    /// Applies a text table to a text widget (nothing for another node); the common colour becomes the text colour.
    void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) override;
    /// A new text widget with the options applied, autoreleased; null on allocation failure.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
    /// Whether `options` is a well-formed table of this reader's kind.
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

}  // namespace engine::studio
