#pragma once

#include "studio/ScrollViewReader.h"

namespace engine::studio {

/// Reads "ListView" records: background, inner size and bouncing as a scroll view, plus direction, gravity and item margin.
class ListViewReader : public ScrollViewReader {
public:
    /// The single reader, created on first use and never released.
    static ListViewReader* getInstance();
    /// The registry's creation function: the single reader.
    static Ref* createInstance();

    /// Applies a JSON list view object: the scroll view's keys, then direction (horizontal), gravity (top) and
    /// item margin.
    void setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options) override;
    /// Applies a binary JSON list view node: the scroll view's passes, then a walk for direction, gravity and
    /// item margin.
    void setPropsFromBinary(ui::Widget* widget, BinaryJsonLoader* loader, BinaryJsonNode* options) override;
    /// Writes the reader's options table from an editor XML element; returns its offset.
    flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    /// Applies a list view table to a list view (nothing for another node): background, scroll and list settings, common options, then the size.
    void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) override;
    /// A new list view with the options applied, autoreleased; null on allocation failure.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
    /// Whether `options` is a well-formed table of this reader's kind.
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

}  // namespace engine::studio
