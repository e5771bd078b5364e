#pragma once

#include "studio/NodeReader.h"

namespace game {

/// Builds `ShopLayer` panels from layout files.
class ShopLayerReader : public engine::studio::NodeReader {
public:
    /// The single reader, created on first use and never destroyed.
    static ShopLayerReader* getInstance();

    /// A new panel with the common node options of `options` applied; null on failure.
    engine::Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
};

}  // namespace game
