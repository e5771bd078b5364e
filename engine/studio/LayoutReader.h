#pragma once

#include <string>

#include "studio/WidgetReader.h"

namespace engine::studio {

/// Reads "Layout" (and legacy "Panel") records: clipping, background colour (solid or gradient) and image.
class LayoutReader : public WidgetReader {
public:
    /// The single reader, created on first use and never released.
    static LayoutReader* getInstance();
    /// The registry's creation function: the single reader.
    static Ref* createInstance();

    /// Applies a JSON panel object: common keys, size, clipping, background colours (defaults by the widget's
    /// kind: page, list, scroll view or panel), image with insets, layout type, image colour, then the colour
    /// keys.
    void setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options) override;
    /// Applies a binary JSON panel node: a pass with the common keys, then a walk with the panel's keys whose
    /// colours, vector, insets and type are applied at its end.
    void setPropsFromBinary(ui::Widget* widget, BinaryJsonLoader* loader, BinaryJsonNode* options) override;
    /// The editor's resource type text as a type: "Normal" and "Default" 0, "MarkedSubImage" 0
    /// in the converter's simulator mode and 1 otherwise, any other text 1.
    static int getResourceType(const std::string& text);
    /// Writes the reader's options table from an editor XML element; returns its offset.
    flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    /// Applies a layout table to a layout (nothing for another node): clipping, background colours and image, common options, then the size.
    void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) override;
    /// A new layout with the options applied, autoreleased; null on allocation failure.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
    /// Whether `options` is a well-formed table of this reader's kind.
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

}  // namespace engine::studio
