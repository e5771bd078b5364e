#pragma once

#include "studio/WidgetReader.h"

namespace engine::studio {

/// Reads "Button" records: state images, title text, font, colour, outline and shadow, nine-slice insets.
class ButtonReader : public WidgetReader {
public:
    /// The single reader, created on first use and never released.
    static ButtonReader* getInstance();
    /// The registry's creation function: the single reader.
    static Ref* createInstance();

    /// Applies a JSON button object: common keys, nine-slice switch, state images, insets and nine-slice size,
    /// title, then the colour keys.
    void setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options) override;
    /// Applies a binary JSON button node: the common keys through the stash, images and title at once, then
    /// insets, nine-slice size and title colour.
    void setPropsFromBinary(ui::Widget* widget, BinaryJsonLoader* loader, BinaryJsonNode* options) override;
    /// Writes the reader's options table from an editor XML element; returns its offset.
    flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    /// Applies a button table to a button (nothing for another node): images, title, display state, effects, common options, then the size.
    void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) override;
    /// A new button with the options applied, autoreleased; null on allocation failure.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
    /// Whether `options` is a well-formed table of this reader's kind.
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

}  // namespace engine::studio
