#pragma once

#include <string>

#include "base/Ref.h"
#include "studio/NodeReaderProtocol.h"

namespace engine::studio {

/// Reads the options of "ProjectNode" records (another layout file placed inside this one); the loader builds the nested tree itself.
class ProjectNodeReader : public Ref, public NodeReaderProtocol {
public:
    /// The single reader, created on first use and never released.
    static ProjectNodeReader* getInstance();
    /// The registry's creation function: the single reader.
    static Ref* createInstance();

    /// Writes the reader's options table from an editor XML node element; returns its offset.
    flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    /// Applies the common options.
    void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) override;
    /// Always null: the loader builds project nodes.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
    /// Whether `options` is a well-formed table of this reader's kind.
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
    /// The nested file named by the options ("" when absent).
    static std::string fileNameOf(const flatbuffers::Table* options);
    /// The time speed of the nested timeline (0 when absent).
    static float innerActionSpeedOf(const flatbuffers::Table* options);
};

}  // namespace engine::studio
