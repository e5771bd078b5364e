/*
 * Handles plain grouping nodes by wrapping and unwrapping the common node options, leaving the
 * real work to NodeReader. Writing nests a node options table in a SingleNodeOptions table;
 * reading takes it out again and passes it on, both for an existing node and for one made by
 * createNodeWithFlatBuffers.
 */
#include "studio/SingleNodeReader.h"

#include "scene/Node.h"
#include "studio/CsbReaderSupport.h"
#include "studio/NodeReader.h"

namespace engine::studio {

SingleNodeReader* SingleNodeReader::getInstance()
{
    static SingleNodeReader* instance = new SingleNodeReader();
    return instance;
}

Ref* SingleNodeReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> SingleNodeReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    // The inner table must be complete before the outer one is started, as FlatBuffers does not
    // allow nested building.
    const auto common = NodeReader::writeNodeOptions(element, *builder, false);
    return flatbuffers::Offset<flatbuffers::Table>(csb::CreateSingleNodeOptions(*builder, common).o);
}

void SingleNodeReader::setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options)
{
    if (node == nullptr || options == nullptr) return;
    const auto* table = CsbReaderSupport::as<csb::SingleNodeOptions>(options);
    NodeReader::getInstance()->setPropsWithFlatBuffers(node, CsbReaderSupport::commonOptions(table->nodeOptions()));
}

Node* SingleNodeReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    Node* node = Node::create();
    // A null node from a failed creation passes through here untouched.
    setPropsWithFlatBuffers(node, options);
    return node;
}

bool SingleNodeReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return CsbReaderSupport::verifyAs<csb::SingleNodeOptions>(verifier, options);
}

}  // namespace engine::studio
