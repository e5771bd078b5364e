#include "studio/ParticleReader.h"

#include <tinyxml2.h>

#include "2d/ParticleSystemQuad.h"
#include "base/Log.h"
#include "studio/CsbReaderSupport.h"
#include "studio/NodeReader.h"

namespace engine::studio {

ParticleReader* ParticleReader::getInstance()
{
    static ParticleReader* instance = new ParticleReader();
    return instance;
}

Ref* ParticleReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> ParticleReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    // The common options and the file reference are finished before the outer table, since
    // FlatBuffers tables cannot be built inside one another.
    const auto common = NodeReader::writeNodeOptions(element, *builder, false);
    const auto file = CsbReaderSupport::writeResource(element, "FileData", *builder, false);
    const csb::BlendPair pair = CsbReaderSupport::blendPair(element);
    return flatbuffers::Offset<flatbuffers::Table>(csb::CreateParticleSystemOptions(*builder, common, file, &pair).o);
}

void ParticleReader::setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options)
{
    if (node == nullptr || options == nullptr) return;
    const auto* table = CsbReaderSupport::as<csb::ParticleSystemOptions>(options);
    // The cast gives null for the plain node used when there is no file, so that node skips the
    // blend function but still gets the common options.
    auto* particles = dynamic_cast<ParticleSystemQuad*>(node);
    if (particles != nullptr && table->blendFunc() != nullptr) {
        particles->setBlendFunc(BlendFunc{static_cast<std::uint32_t>(table->blendFunc()->src()),
                                          static_cast<std::uint32_t>(table->blendFunc()->dst())});
    }
    NodeReader::getInstance()->setPropsWithFlatBuffers(node, CsbReaderSupport::commonOptions(table->nodeOptions()));
}

Node* ParticleReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    const auto* table = CsbReaderSupport::as<csb::ParticleSystemOptions>(options);
    const csb::ResourceRefTable* file = table ? table->fileNameData() : nullptr;
    const std::string fullPath = CsbReaderSupport::existingFile(file, "particle file");
    // An empty path leads to a plain node, which keeps the position, size and name of the record
    // in the tree. A file that exists but fails to load returns null below instead.
    if (fullPath.empty()) {
        // A missing file (logged) or a sprite-frame reference: a plain node in its place.
        Node* node = Node::create();
        setPropsWithFlatBuffers(node, options);
        return node;
    }
    ParticleSystemQuad* particles = ParticleSystemQuad::create(fullPath);
    if (particles == nullptr) {
        log("Layout particle file %s gives no particle system", fullPath.c_str());
        return nullptr;
    }
    setPropsWithFlatBuffers(particles, options);
    // No table field is read for the position type; setting it after creation replaces the type
    // the system had from loading.
    particles->setPositionType(ParticleSystem::PositionType::GROUPED);
    return particles;
}

bool ParticleReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return CsbReaderSupport::verifyAs<csb::ParticleSystemOptions>(verifier, options);
}

}  // namespace engine::studio
