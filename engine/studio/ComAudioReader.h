#pragma once

#include "base/Ref.h"
#include "studio/NodeReaderProtocol.h"

namespace engine::studio {

class ComAudio;

/// Reads "SimpleAudio" records: a plain node carrying an audio component that names a sound file.
class ComAudioReader : public Ref, public NodeReaderProtocol {
public:
    /// The single reader, created on first use and never released.
    static ComAudioReader* getInstance();
    /// The registry's creation function: the single reader.
    static Ref* createInstance();

    /// Writes the reader's options table from an editor XML node element; returns its offset.
    flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    /// Applies the common options.
    void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) override;
    /// Always null: the loader builds audio records through createComAudioFromOptions.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
    /// Whether `options` is a well-formed table of this reader's kind.
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
    /// A new autoreleased audio component from the options: its name, file (logged when missing)
    /// and loop flag; null on allocation failure.
    ComAudio* createComAudioFromOptions(const flatbuffers::Table* options);
};

}  // namespace engine::studio
