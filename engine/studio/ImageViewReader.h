#pragma once

#include "studio/WidgetReader.h"

namespace engine::studio {

/// Reads "ImageView" records: the image, nine-slice setting with cap insets, and the drawn size.
class ImageViewReader : public WidgetReader {
public:
    /// The single reader, created on first use and never released.
    static ImageViewReader* getInstance();
    /// The registry's creation function: the single reader.
    static Ref* createInstance();

    /// Applies a JSON image view object: common keys, image, nine-slice switch with its size (80 by 80) and
    /// insets, then the colour keys.
    void setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options) override;
    /// Applies a binary JSON image view node: the common keys through the stash, image and sizes at once,
    /// insets when nine-slice, then the stash.
    void setPropsFromBinary(ui::Widget* widget, BinaryJsonLoader* loader, BinaryJsonNode* options) override;
    /// Writes the reader's options table from an editor XML element; returns its offset.
    flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    /// Applies an image view table to an image view (nothing for another node): image, nine-slice switch, common options, then size and insets.
    void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) override;
    /// A new image view with the options applied, autoreleased; null on allocation failure.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
    /// Whether `options` is a well-formed table of this reader's kind.
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

}  // namespace engine::studio
