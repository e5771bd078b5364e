#pragma once

#include "studio/WidgetReader.h"

namespace engine::studio {

/// Reads "LoadingBar" records: the bar image, its fill direction and its percent.
class LoadingBarReader : public WidgetReader {
public:
    /// The single reader, created on first use and never released.
    static LoadingBarReader* getInstance();
    /// The registry's creation function: the single reader.
    static Ref* createInstance();

    /// Applies a JSON loading bar object: common keys, image, nine-slice switch and insets, size, direction,
    /// percent (100), then the colour keys.
    void setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options) override;
    /// Applies a binary JSON loading bar node: the common keys through the stash, image and direction at once,
    /// insets, the percent (kept when absent), then the stash.
    void setPropsFromBinary(ui::Widget* widget, BinaryJsonLoader* loader, BinaryJsonNode* options) override;
    /// Writes the reader's options table from an editor XML element; returns its offset.
    flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    /// Applies a loading bar table to a loading bar (nothing for another node): image, direction, percent, then the common options.
    void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) override;
    /// A new loading bar with the options applied, autoreleased; null on allocation failure.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
    /// Whether `options` is a well-formed table of this reader's kind.
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

}  // namespace engine::studio
