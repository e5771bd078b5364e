/*
 * Writes and reads the options of script-driven 3D particle systems. The table wraps two others:
 * the 3D node options, which Node3DReader both writes and applies, and a reference to the script
 * file. Creation loads the script, applies the options and then starts the system.
 */
#include "studio/Particle3DReader.h"

#include <tinyxml2.h>

#include <string>

#include "base/Log.h"
#include "particle3d/pu/PUParticleSystem3D.h"
#include "storage/FileUtils.h"
#include "studio/CsbFile_generated.h"
#include "studio/Node3DReader.h"

namespace engine::studio {

namespace {
namespace particle3d_reader {

const csb::Particle3DOptionsTable* asOptions(const flatbuffers::Table* options)
{
    return reinterpret_cast<const csb::Particle3DOptionsTable*>(options);
}

}  // namespace particle3d_reader
}  // namespace

Particle3DReader* Particle3DReader::getInstance()
{
    static Particle3DReader* instance = new Particle3DReader();
    return instance;
}

Ref* Particle3DReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> Particle3DReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    // Both inner tables are finished before the outer one begins, as FlatBuffers requires.
    const auto node3D = Node3DReader::getInstance()->createOptionsWithFlatBuffers(element, builder);
    const tinyxml2::XMLElement* file = element->FirstChildElement("FileData");
    const char* path = file ? file->Attribute("Path") : nullptr;
    // An element without FileData or Path still gets a file table, holding an empty path that
    // creation treats as no script.
    const auto fileData = csb::CreateResourceRefTableDirect(*builder, path ? path : "", "", 0);
    const auto options = csb::CreateParticle3DOptionsTable(
        *builder, flatbuffers::Offset<csb::Node3DOptionsTable>(node3D.o), fileData);
    return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void Particle3DReader::setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options)
{
    if (!node || !options) return;
    if (const csb::Node3DOptionsTable* node3D = particle3d_reader::asOptions(options)->node3DOption()) {
        Node3DReader::getInstance()->setPropsWithFlatBuffers(node, reinterpret_cast<const flatbuffers::Table*>(node3D));
    }
}

Node* Particle3DReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    PUParticleSystem3D* system = PUParticleSystem3D::create();
    // With null options the system is returned as created, neither configured nor started.
    if (!system || !options) return system;
    const csb::ResourceRefTable* file = particle3d_reader::asOptions(options)->fileData();
    const std::string path = file && file->path() ? file->path()->str() : std::string();
    // An empty path is skipped silently; a path that names no existing file is logged. In both
    // cases the options are still applied and the system is started.
    if (!path.empty()) {
        if (FileUtils::getInstance()->isFileExist(path)) {
            system->initWithFilePath(path);
        } else {
            log("Particle3D: particle script %s is missing; the system stays empty", path.c_str());
        }
    }
    setPropsWithFlatBuffers(system, options);
    // Starting comes last, so the script and the node's transform are in place before the system
    // runs.
    system->startParticleSystem();
    return system;
}

bool Particle3DReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return options != nullptr && particle3d_reader::asOptions(options)->Verify(verifier);
}

}  // namespace engine::studio
