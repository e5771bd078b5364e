#pragma once

#include "studio/WidgetReader.h"

namespace engine::studio {

/// Reads "CheckBox" records: the five box and cross images, the selected state and the enabled state.
class CheckBoxReader : public WidgetReader {
public:
    /// The single reader, created on first use and never released.
    static CheckBoxReader* getInstance();
    /// The registry's creation function: the single reader.
    static Ref* createInstance();

    /// Applies a JSON check box object: common keys, the five images, then the colour keys (the states stay as
    /// created).
    void setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options) override;
    /// Applies a binary JSON check box node: the common keys through the stash and the five images at once.
    void setPropsFromBinary(ui::Widget* widget, BinaryJsonLoader* loader, BinaryJsonNode* options) override;
    /// Writes the reader's options table from an editor XML element; returns its offset.
    flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    /// Applies a check box table to a check box (nothing for another node): images, selected state, display state, then the common options.
    void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) override;
    /// A new check box with the options applied, autoreleased; null on allocation failure.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
    /// Whether `options` is a well-formed table of this reader's kind.
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

}  // namespace engine::studio
