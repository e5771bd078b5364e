/*
 * Converts sound records in both directions: editor XML attributes into a FlatBuffers options
 * table, and such a table into a ComAudio component. A loader first has the table checked through
 * verifyOptions, because the reading methods cast the generic pointer without testing it. The
 * node's common options go to NodeReader, while the sound itself is delivered as a component by
 * createComAudioFromOptions.
 */
#include "studio/ComAudioReader.h"

#include <tinyxml2.h>

#include "scene/Node.h"
#include "studio/ComAudio.h"
#include "studio/CsbReaderSupport.h"
#include "studio/NodeReader.h"

namespace engine::studio {

ComAudioReader* ComAudioReader::getInstance()
{
    static ComAudioReader* instance = new ComAudioReader();
    return instance;
}

Ref* ComAudioReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> ComAudioReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    // Common options and file reference are finished before the table that refers to them, since a
    // FlatBufferBuilder cannot nest one table inside another under construction.
    const auto common = NodeReader::writeNodeOptions(element, *builder, false);
    // Passing false forces resource type 0, the type createComAudioFromOptions accepts as a file.
    const auto file = CsbReaderSupport::writeResource(element, "FileData", *builder, false);
    const std::string name = CsbReaderSupport::text(element, "Name");
    const auto options = csb::CreateComAudioOptionsDirect(*builder, common, name.c_str(), false,
                                                          CsbReaderSupport::flag(element, "Loop"),
                                                          element->FloatAttribute("Volume", 0.0f), file);
    return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void ComAudioReader::setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options)
{
    if (node == nullptr || options == nullptr) return;
    const auto* table = CsbReaderSupport::as<csb::ComAudioOptions>(options);
    NodeReader::getInstance()->setPropsWithFlatBuffers(node, CsbReaderSupport::commonOptions(table->nodeOptions()));
}

Node* ComAudioReader::createNodeWithFlatBuffers(const flatbuffers::Table* /*options*/) { return nullptr; }

bool ComAudioReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return CsbReaderSupport::verifyAs<csb::ComAudioOptions>(verifier, options);
}

ComAudio* ComAudioReader::createComAudioFromOptions(const flatbuffers::Table* options)
{
    ComAudio* audio = ComAudio::create();
    if (audio == nullptr || options == nullptr) return audio;
    const auto* table = CsbReaderSupport::as<csb::ComAudioOptions>(options);
    // 2. The file (a missing one is logged and still named: the engine reports it on play).
    const csb::ResourceRefTable* file = table->fileNameData();
    // A null reference enters too and sets an empty file name. If "a.mp3" is not found, fullPath
    // is empty and the component keeps "a.mp3"; if it is found, the full path is stored.
    if (file == nullptr || file->resourceType() == 0) {
        const std::string path = CsbReaderSupport::pathOf(file);
        const std::string fullPath = CsbReaderSupport::existingFile(file, "sound");
        audio->setFile(fullPath.empty() ? path : fullPath);
    }
    // 3-4. Loop flag and the record's name.
    audio->setLoop(table->loop());
    // Without a name in the record, the component keeps the one create() gave it.
    if (table->name() != nullptr) audio->setName(table->name()->str());
    return audio;
}

}  // namespace engine::studio
