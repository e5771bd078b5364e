#pragma once

#include "studio/CsbReaderSupport.h"
#include "studio/LayoutReader.h"
#include "ui/ScrollView.h"

namespace engine::studio {

/// Reads "ScrollView" records: everything a layout reads, plus the inner container size, scroll direction and bouncing.
class ScrollViewReader : public LayoutReader {
public:
    /// The single reader, created on first use and never released.
    static ScrollViewReader* getInstance();
    /// The registry's creation function: the single reader.
    static Ref* createInstance();

    /// Applies a JSON scroll view object: the panel's keys, inner size (200 by 200), direction (vertical),
    /// bouncing, then the colour keys again.
    void setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options) override;
    /// Applies a binary JSON scroll view node: the panel's passes, then a walk for direction and bouncing; the
    /// inner size (0 by 0 when absent) last.
    void setPropsFromBinary(ui::Widget* widget, BinaryJsonLoader* loader, BinaryJsonNode* options) override;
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
    /// A stored direction cut toward zero; anything outside the four directions is none.
    static ui::ScrollView::Direction directionFrom(float value);
};

}  // namespace engine::studio
