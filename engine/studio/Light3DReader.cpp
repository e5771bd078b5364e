/*
 * Turns an editor light element into a flatbuffers table and such a table back into a scene node.
 * A light is built as two nodes: a plain holder that takes the transform and common options
 * through Node3DReader, and a light child that takes intensity, switch, flag and shape. The table
 * mirrors this by nesting a Node3D table inside the light table, so both directions hand the same
 * element or sub-table to Node3DReader.
 */
#include "studio/Light3DReader.h"

#include <tinyxml2.h>

#include <string>

#include "3d/AmbientLight.h"
#include "3d/DirectionLight.h"
#include "3d/PointLight.h"
#include "3d/SpotLight.h"
#include "studio/CsbFile_generated.h"
#include "studio/Node3DReader.h"

namespace engine::studio {

namespace {
namespace light3d_reader {

constexpr float kRadiansPerDegree = 0.017453292f;

// Only reinterprets the pointer and checks nothing, so the table must really hold light options;
// verifyOptions is the check for that.
const csb::Light3DOptionsTable* asOptions(const flatbuffers::Table* options)
{
    return reinterpret_cast<const csb::Light3DOptionsTable*>(options);
}

// The position in `names` is the stored code, so the order of the list is part of the file format.
// A missing or unknown text gives 0, the same as the first name.
int indexOf(const char* text, std::initializer_list<const char*> names)
{
    if (!text) return 0;
    int index = 0;
    for (const char* name : names) {
        if (std::string(text) == name) return index;
        ++index;
    }
    return 0;
}


// The cases follow the order of the "Type" names in createOptionsWithFlatBuffers: "SPOT" is stored
// as 2 and built by case 2. Position and direction are fixed here because the holder carries the
// transform.
BaseLight* createLight(const csb::Light3DOptionsTable* table)
{
    const Color3B white(255, 255, 255);
    switch (table->type()) {
    case 0: return DirectionLight::create(Vec3(0, 0, 1), white);
    case 1: return PointLight::create(Vec3(0, 0, 0), white, table->range());
    case 2:
        // The stored outer angle is the full cone in degrees, while the light gets half of it in
        // radians: 90 becomes 45 degrees, about 0.785.
        return SpotLight::create(Vec3(0, 0, 1), Vec3(0, 0, 0), white, 0.0f,
                                 table->outerAngle() * 0.5f * kRadiansPerDegree, table->range());
    case 3: return AmbientLight::create(white);
    default: return nullptr;
    }
}

}  // namespace light3d_reader
}  // namespace

Light3DReader* Light3DReader::getInstance()
{
    static Light3DReader* instance = new Light3DReader();
    return instance;
}

Ref* Light3DReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> Light3DReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    // The nested table has to be finished before the light table is started, since a flatbuffers
    // builder cannot build one table inside another.
    const auto node3D = Node3DReader::getInstance()->createOptionsWithFlatBuffers(element, builder);
    const auto options = csb::CreateLight3DOptionsTable(
        *builder, flatbuffers::Offset<csb::Node3DOptionsTable>(node3D.o), element->BoolAttribute("Enable", false),
        light3d_reader::indexOf(element->Attribute("Type"), {"DIRECTIONAL", "POINT", "SPOT", "AMBIENT"}),
        Node3DReader::lightBitOf(element->Attribute("Flag")), element->FloatAttribute("Intensity", 0.0f),
        element->FloatAttribute("Range", 0.0f), element->FloatAttribute("OuterAngle", 0.0f));
    return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

// Reaches the holder only. Intensity, flag and the other light fields are read in
// createNodeWithFlatBuffers, so applying options to an existing node leaves its light as it was.
void Light3DReader::setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options)
{
    if (!node || !options) return;
    if (const csb::Node3DOptionsTable* node3D = light3d_reader::asOptions(options)->node3DOption()) {
        Node3DReader::getInstance()->setPropsWithFlatBuffers(node, reinterpret_cast<const flatbuffers::Table*>(node3D));
    }
}

Node* Light3DReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    Node* holder = Node::create();
    if (!holder || !options) return holder;
    const csb::Light3DOptionsTable* table = light3d_reader::asOptions(options);
    // An unknown type code gives no light, yet the holder still gets its transform and is
    // returned.
    if (BaseLight* light = light3d_reader::createLight(table)) {
        light->setIntensity(table->intensity());
        light->setEnabled(table->enabled());
        light->setLightFlag(static_cast<std::uint32_t>(table->flag()));
        holder->addChild(light);
    }
    setPropsWithFlatBuffers(holder, options);
    return holder;
}

bool Light3DReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return options != nullptr && light3d_reader::asOptions(options)->Verify(verifier);
}

}  // namespace engine::studio
