#pragma once

#include "studio/CsbReaderSupport.h"
#include "studio/LayoutReader.h"

namespace engine::studio {

/// Reads "ScrollView" records: everything a layout reads, plus the inner container size, scroll direction and bouncing.
class ScrollViewReader : public LayoutReader {
public:
    /// The single reader, created on first use and never released.
    static ScrollViewReader* getInstance();
    /// The registry's creation function: the single reader.
    static Ref* createInstance();

    /// Writes the reader's options table from an editor XML element; returns its offset.
    flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    /// Applies a scroll view table to a scroll view (nothing for another node): background, inner size, direction, bouncing, common options, then the size.
    void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) override;
    /// A new scroll view with the options applied, autoreleased; null on allocation failure.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
    /// Whether `options` is a well-formed table of this reader's kind.
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

protected:
    /// The inner container's size of the "InnerNodeSize" child ("Width", "Height"), or `fallback`
    /// without the child.
    static csb::FloatSize innerSizeOf(const tinyxml2::XMLElement* element, const csb::FloatSize& fallback);
};

}  // namespace engine::studio
