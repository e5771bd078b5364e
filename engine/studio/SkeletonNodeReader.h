#pragma once

#include "studio/BoneNodeReader.h"

namespace engine::studio {

/// Reads "SkeletonNode" records: the bone table, applied to a skeleton.
class SkeletonNodeReader : public BoneNodeReader {
public:
    /// The single reader, created on first use and never released.
    static SkeletonNodeReader* getInstance();
    /// The registry's creation function: the single reader.
    static Ref* createInstance();

    /// A new skeleton with the options applied, autoreleased; null on allocation failure.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
};

}  // namespace engine::studio
