/*
 * Converts bone options between XML and FlatBuffers and builds BoneNode objects from them. Writing
 * nests the common node options inside a bone table with the rack length and an optional blend
 * pair. Reading creates the bone, applies the bone fields and then passes the nested options to
 * NodeReader.
 */
#include "studio/BoneNodeReader.h"

#include <tinyxml2.h>

#include "studio/BoneNode.h"
#include "studio/CsbReaderSupport.h"
#include "studio/NodeReader.h"

namespace engine::studio {

BoneNodeReader* BoneNodeReader::getInstance()
{
    // Created on first use and kept until the process ends; createInstance hands out this same
    // object.
    static BoneNodeReader* instance = new BoneNodeReader();
    return instance;
}

Ref* BoneNodeReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> BoneNodeReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    // FlatBuffers cannot build one table inside another, so the common options are finished before
    // the bone table starts.
    const auto common = NodeReader::writeNodeOptions(element, *builder, false);
    const bool hasBlend = element->FirstChildElement("BlendFunc") != nullptr;
    const csb::BlendPair pair = CsbReaderSupport::blendPair(element);
    // A missing blend element is passed as null, and setPropsWithFlatBuffers leaves the bone's
    // blend function alone when it reads no pair.
    const auto options = csb::CreateBoneOptionsTable(*builder, common, element->FloatAttribute("Length", 0.0f),
                                                     hasBlend ? &pair : nullptr);
    return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void BoneNodeReader::setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options)
{
    auto* bone = dynamic_cast<timeline::BoneNode*>(node);
    if (bone == nullptr || options == nullptr) return;
    const auto* table = CsbReaderSupport::as<csb::BoneOptionsTable>(options);
    bone->setDebugDrawLength(table->length());
    if (const csb::BlendPair* blend = table->blendFunc()) {
        bone->setBlendFunc(BlendFunc{static_cast<std::uint32_t>(blend->src()), static_cast<std::uint32_t>(blend->dst())});
    }
}

Node* BoneNodeReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    return finishNode(timeline::BoneNode::create(), options);
}

Node* BoneNodeReader::finishNode(Node* bone, const flatbuffers::Table* options)
{
    // Without options the node is returned as created, and a failed creation stays null.
    if (bone == nullptr || options == nullptr) return bone;
    setPropsWithFlatBuffers(bone, options);
    const auto* table = CsbReaderSupport::as<csb::BoneOptionsTable>(options);
    NodeReader::getInstance()->setPropsWithFlatBuffers(bone, CsbReaderSupport::commonOptions(table->nodeOptions()));
    return bone;
}

bool BoneNodeReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return CsbReaderSupport::verifyAs<csb::BoneOptionsTable>(verifier, options);
}

}  // namespace engine::studio
