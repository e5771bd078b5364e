#pragma once

#include <string>

#include "base/Ref.h"
#include "studio/NodeReaderProtocol.h"

namespace engine::studio {

/// The layout reader of "ArmatureNode" nodes: loads the armature data file named in the
/// options, builds the armature from it and starts (or pauses) the chosen movement.
class ArmatureNodeReader : public Ref, public NodeReaderProtocol {
public:
    /// The single reader, created on first use and kept for the whole run.
    static ArmatureNodeReader* getInstance();
    /// The registry's creation function for "ArmatureNodeReader".
    static Ref* createInstance();
    /// The armature name of a data file path: the file name without folders ("/" or "\") and
    /// without its extension.
    static std::string getArmatureNameFromPath(const std::string& path);

    /// Writes the options table from the editor's XML ("IsLoop", "IsAutoPlay",
    /// "CurrentAnimationName", child "FileData" with "Path").
    flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    /// Loads the data file into the armature (nothing when the node is no armature or the
    /// file does not exist) and starts or pauses the movement.
    void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) override;
    /// A new armature with the options and the node's common options applied.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
    /// Whether `options` is a valid ArmatureNodeOptionsTable.
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

/// Registers the armature layer's layout readers with the object factory ("ArmatureNodeReader").
/// Called at start-up next to the other module installs (the first registration of a name wins).
void registerArmatureReaders();

}  // namespace engine::studio
