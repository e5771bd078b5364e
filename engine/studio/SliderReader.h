#pragma once

#include "studio/WidgetReader.h"

namespace engine::studio {

/// Reads "Slider" records: bar, progress bar and ball images, the percent and the enabled state.
class SliderReader : public WidgetReader {
public:
    /// The single reader, created on first use and never released.
    static SliderReader* getInstance();
    /// The registry's creation function: the single reader.
    static Ref* createInstance();

    /// Applies a JSON slider object: common keys, nine-slice switch, percent, bar (and its length), ball and
    /// progress images, then the colour keys.
    void setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options) override;
    /// Applies a binary JSON slider node: the common keys through the stash, images at once, then the length,
    /// the percent (kept when absent) and the stash.
    void setPropsFromBinary(ui::Widget* widget, BinaryJsonLoader* loader, BinaryJsonNode* options) override;
    /// Writes the reader's options table from an editor XML element; returns its offset.
    flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    /// Applies a slider table to a slider (nothing for another node): images, display state, common options, then the percent.
    void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) override;
    /// A new slider with the options applied, autoreleased; null on allocation failure.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
    /// Whether `options` is a well-formed table of this reader's kind.
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

}  // namespace engine::studio
