#pragma once

#include "studio/WidgetReader.h"

namespace engine::studio {

/// Reads "TextField" records: place-holder, text, font, maximum length and password mode.
class TextFieldReader : public WidgetReader {
public:
    /// The single reader, created on first use and never released.
    static TextFieldReader* getInstance();
    /// The registry's creation function: the single reader.
    static Ref* createInstance();

    /// Applies a JSON text field object: common keys, place-holder, text ("Text Tield"), size (20), font, touch
    /// area, maximum length, password mode, then the colour keys.
    void setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options) override;
    /// Applies a binary JSON text field node: the common keys through the stash, the field's keys at once.
    void setPropsFromBinary(ui::Widget* widget, BinaryJsonLoader* loader, BinaryJsonNode* options) override;
    /// Writes the reader's options table from an editor XML element; returns its offset.
    flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    /// Applies a text field table to a text field (nothing for another node): texts, font, limits, common options, then the stored size with wrapping at any character.
    void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) override;
    /// A new text field with the options applied, autoreleased; null on allocation failure.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
    /// Whether `options` is a well-formed table of this reader's kind.
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

}  // namespace engine::studio
