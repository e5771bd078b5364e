/*
 * Writes and applies the 3D part of a node: position, rotation, scale and camera mask, with the
 * common options nested inside and left to NodeReader. Parts missing from the editor element are
 * left out of the table, and applying the table then leaves those parts of the node unchanged.
 * Light3DReader builds on this reader, both for its holder's options and for turning light names
 * into bits.
 */
#include "studio/Node3DReader.h"

#include <tinyxml2.h>

#include <string>

#include "scene/Node.h"
#include "studio/CsbFile_generated.h"
#include "studio/NodeReader.h"

namespace engine::studio {

namespace {
namespace node3d_reader {

// Returns false and leaves `triple` alone when the child element is missing. When the child
// exists, a missing attribute reads as 0, so a "Scale3D" with only X set gives zero for Y and Z.
bool readTriple(const tinyxml2::XMLElement* element, const char* name, csb::FloatTriple* triple)
{
    const tinyxml2::XMLElement* child = element->FirstChildElement(name);
    if (!child) return false;
    *triple = csb::FloatTriple(child->FloatAttribute("X"), child->FloatAttribute("Y"), child->FloatAttribute("Z"));
    return true;
}

// "CameraFlagMode" names one camera: DEFAULT is 1, USER1 to USER8 the following bits.
int cameraMaskOf(const tinyxml2::XMLElement* element)
{
    // The index of a name is its bit number, so the order matters and the loop bound of 9 must
    // match the number of names.
    static const char* const kModes[] = {"DEFAULT", "USER1", "USER2", "USER3", "USER4",
                                         "USER5",   "USER6", "USER7", "USER8"};
    // The numeric mask is the fallback. A known mode replaces it outright, not adding to it:
    // "USER2" gives 1 << 2 = 4 whatever "CameraMask" says. An unknown mode leaves the number.
    int mask = element->IntAttribute("CameraMask", 0);
    if (const char* mode = element->Attribute("CameraFlagMode")) {
        for (int bit = 0; bit < 9; ++bit) {
            if (std::string(mode) == kModes[bit]) mask = 1 << bit;
        }
    }
    return mask;
}

}  // namespace node3d_reader
}  // namespace

Node3DReader* Node3DReader::getInstance()
{
    static Node3DReader* instance = new Node3DReader();
    return instance;
}

Ref* Node3DReader::createInstance() { return getInstance(); }

// Maps "LIGHT0" to 1, "LIGHT3" to 8 and "LIGHT12" to 4096. The whole text must match, so a missing
// name, "LIGHT13" or "LIGHT03" gives 0, which is no bit at all.
int Node3DReader::lightBitOf(const char* name)
{
    if (!name) return 0;
    for (int light = 0; light <= 12; ++light) {
        if (std::string(name) == "LIGHT" + std::to_string(light)) return 1 << light;
    }
    return 0;
}

const csb::Node3DOptionsTable* Node3DReader::asOptions(const flatbuffers::Table* options)
{
    return reinterpret_cast<const csb::Node3DOptionsTable*>(options);
}

flatbuffers::Offset<flatbuffers::Table> Node3DReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    // Finished first because the 3D table refers to it by offset and tables cannot be built inside
    // one another.
    const auto nodeOptions = NodeReader::getInstance()->createOptionsWithFlatBuffers(element, builder);
    csb::FloatTriple position;
    csb::FloatTriple rotation;
    csb::FloatTriple scale;
    const bool hasPosition = node3d_reader::readTriple(element, "Position3D", &position);
    const bool hasRotation = node3d_reader::readTriple(element, "Rotation3D", &rotation);
    const bool hasScale = node3d_reader::readTriple(element, "Scale3D", &scale);
    // A null pointer keeps the struct out of the table. Storing the unread triples instead would
    // make an absent scale look like a real one when the table is applied.
    const auto options = csb::CreateNode3DOptionsTable(
        *builder, flatbuffers::Offset<csb::WidgetOptions>(nodeOptions.o), hasPosition ? &position : nullptr,
        hasRotation ? &rotation : nullptr, hasScale ? &scale : nullptr, node3d_reader::cameraMaskOf(element));
    return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void Node3DReader::setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options)
{
    if (!node || !options) return;
    const csb::Node3DOptionsTable* table = asOptions(options);
    if (const csb::FloatTriple* p = table->position3D()) node->setPosition3D(Vec3(p->x(), p->y(), p->z()));
    if (const csb::FloatTriple* r = table->rotation3D()) node->setRotation3D(Vec3(r->x(), r->y(), r->z()));
    if (const csb::FloatTriple* s = table->scale3D()) {
        node->setScaleX(s->x());
        node->setScaleY(s->y());
        node->setScaleZ(s->z());
    }
    // Applied without a presence test, unlike the three triples. The narrowing to 16 bits keeps
    // all camera modes, whose highest bit is 1 << 8 = 256.
    node->setCameraMask(static_cast<unsigned short>(table->cameraMask()), true);
    // The common options come after the 3D values, so where both set the same property the common
    // options win.
    if (table->nodeOptions()) {
        NodeReader::getInstance()->setPropsWithFlatBuffers(
            node, reinterpret_cast<const flatbuffers::Table*>(table->nodeOptions()));
    }
}

Node* Node3DReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    Node* node = Node::create();
    setPropsWithFlatBuffers(node, options);
    return node;
}

bool Node3DReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    // The null test must come first, since Verify is called through the pointer.
    return options != nullptr && asOptions(options)->Verify(verifier);
}

}  // namespace engine::studio
