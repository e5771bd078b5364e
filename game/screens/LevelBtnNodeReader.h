#pragma once

#include "studio/NodeReader.h"

namespace game {

/// Builds `LevelBtnNode` panels from layout files.
class LevelBtnNodeReader : public engine::studio::NodeReader {
public:
    /// The single reader, created on first use and never destroyed.
    static LevelBtnNodeReader* getInstance();

    /// A new panel with the common node options of `options` applied; null on failure.
    engine::Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
};

}  // namespace game
