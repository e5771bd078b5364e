/*
 * Writes and reads the options of a node that stands for another layout file: the common options,
 * the nested file's name and its timeline speed. It creates no node itself. The loader takes the
 * name and speed from the static getters, and setPropsWithFlatBuffers applies the common options
 * to a node that already exists.
 */
#include "studio/ProjectNodeReader.h"

#include <tinyxml2.h>

#include "scene/Node.h"
#include "studio/CsbReaderSupport.h"
#include "studio/NodeReader.h"

namespace engine::studio {

namespace {
namespace label_project_node_reader {

/// The editor's path with the text after its last dot replaced by "csb" (".csb" appended
/// when it has no dot).
std::string csbNameOf(const std::string& path)
{
    // Empty stays empty, so an absent file does not turn into the name ".csb". Otherwise
    // "ui/Menu.csd" becomes "ui/Menu.csb" and "Menu" becomes "Menu.csb".
    if (path.empty()) return path;
    const std::size_t dot = path.rfind('.');
    return (dot == std::string::npos ? path : path.substr(0, dot)) + ".csb";
}

const csb::ProjectNodeOptionsTable* asProject(const flatbuffers::Table* options)
{
    return CsbReaderSupport::as<csb::ProjectNodeOptionsTable>(options);
}

}  // namespace label_project_node_reader
}  // namespace

using namespace label_project_node_reader;

ProjectNodeReader* ProjectNodeReader::getInstance()
{
    static ProjectNodeReader* instance = new ProjectNodeReader();
    return instance;
}

Ref* ProjectNodeReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> ProjectNodeReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    const auto common = NodeReader::writeNodeOptions(element, *builder, false);
    const tinyxml2::XMLElement* file = element->FirstChildElement("FileData");
    const std::string path = csbNameOf(file ? CsbReaderSupport::text(file, "Path") : std::string());
    // An element without InnerActionSpeed is written with speed 1.
    const auto options = csb::CreateProjectNodeOptionsTableDirect(
        *builder, common, path.c_str(), element->FloatAttribute("InnerActionSpeed", 1.0f));
    return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void ProjectNodeReader::setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options)
{
    if (node == nullptr || options == nullptr) return;
    NodeReader::getInstance()->setPropsWithFlatBuffers(
        node, CsbReaderSupport::commonOptions(asProject(options)->nodeOptions()));
}

// Null is the normal result here, not a failure, so callers have to handle this node kind
// separately.
Node* ProjectNodeReader::createNodeWithFlatBuffers(const flatbuffers::Table* /*options*/) { return nullptr; }

bool ProjectNodeReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return CsbReaderSupport::verifyAs<csb::ProjectNodeOptionsTable>(verifier, options);
}

// Returns a copy, so the name stays valid after the buffer is gone; null options and an absent
// name both give an empty string.
std::string ProjectNodeReader::fileNameOf(const flatbuffers::Table* options)
{
    const auto* table = asProject(options);
    return table != nullptr && table->fileName() != nullptr ? table->fileName()->str() : std::string();
}

float ProjectNodeReader::innerActionSpeedOf(const flatbuffers::Table* options)
{
    // The 0 for null options differs from the 1 written for an element without the attribute.
    return options != nullptr ? asProject(options)->innerActionSpeed() : 0.0f;
}

}  // namespace engine::studio
