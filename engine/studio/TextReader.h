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
