#pragma once

#include "base/Ref.h"
#include "studio/NodeReaderProtocol.h"

namespace engine::studio {

namespace csb {
struct LayoutComponentTable;
struct WidgetOptions;
}  // namespace csb

/// The reader of plain nodes ("NodeReader") and the base of the game's panel readers: reads a
/// `WidgetOptions` table.
class NodeReader : public Ref, public NodeReaderProtocol {
public:
    /// The single reader, created on first use and never released.
    static NodeReader* getInstance();
    /// The registry's creation function for "NodeReader".
    static Ref* createInstance();

    NodeReader() = default;

    /// Writes a `WidgetOptions` table from an editor XML node element; returns its offset.
    flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    /// Applies a `WidgetOptions` table: name, position, scale, skew, anchor, z-order,
    /// visibility, size, opacity, colour, tag, extension data, cascading, layout component.
    void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) override;
    /// A new plain node with the options applied, autoreleased; null on allocation failure.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
    /// Whether `options` is a valid `WidgetOptions` table.
    bool verifyOptions(flatbuffers::Verifier& verifier,
                       const flatbuffers::Table* options) const override;

    /// Writes the common options of an editor XML node element; the callback name and type
    /// attributes only when `withCallbacks` (the widget form). Returns the table's offset.
    static flatbuffers::Offset<csb::WidgetOptions> writeNodeOptions(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder& builder, bool withCallbacks);
    /// Applies the `layoutComponent` field of a `WidgetOptions` table to the node's layout
    /// component (created when missing); nothing when the field is absent.
    static void setLayoutComponentPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options);
};

}  // namespace engine::studio
