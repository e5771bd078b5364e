#pragma once

#include "studio/NodeReader.h"

namespace game {

/// Builds `LevelLayer` panels from layout files.
class LevelLayerReader : public engine::studio::NodeReader {
public:
    /// The single reader, created on first use and never destroyed.
    static LevelLayerReader* getInstance();

    /// A new panel with the common node options of `options` applied; null on failure.
    engine::Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
};

}  // namespace game
