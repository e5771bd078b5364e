#pragma once

#include "base/Ref.h"
#include "studio/NodeReaderProtocol.h"

namespace engine::ui {
class Widget;
}

namespace engine::studio {

namespace csb {
struct WidgetOptions;
}

/// Reads plain widgets ("Widget") and is the base of every widget reader: applies the common
/// options of a `WidgetOptions` table to a widget, every field unconditionally.
class WidgetReader : public Ref, public NodeReaderProtocol {
public:
    /// The single reader, created on first use and never released.
    static WidgetReader* getInstance();
    /// The registry's creation function: the single reader.
    static Ref* createInstance();

    /// Writes a `WidgetOptions` table (with the callback name and type) from an editor XML
    /// element; returns its offset.
    flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    /// Applies a `WidgetOptions` table to a widget (nothing for another kind of node): anchor,
    /// size, tag, action tag, extension data, touch, name, position, scale, skew, visibility,
    /// z-order, colour, opacity, anchor, flips, callback name and type, layout component.
    void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) override;
    /// A new plain widget with the options applied, autoreleased; null on allocation failure.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
    /// Whether `options` is a valid `WidgetOptions` table.
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

protected:
    /// The widget readers' step "common options": the base reader applied to `widget`.
    static void applyWidgetOptions(ui::Widget* widget, const csb::WidgetOptions* options);
};

}  // namespace engine::studio
