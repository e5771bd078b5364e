/*
 * Builds the renderer for one renderer block and hands it to the particle system that owns the
 * block. The type word selects the renderer class and a matching property handler, kept as one
 * callable so that a single loop can serve all the types. The texture path comes from the owner's
 * material, found by name in the shared cache, and is needed at creation; depth and blend state
 * follow after the properties. A handler answers false for an unknown name as well as for an
 * unreadable value, and the loop reports both.
 */
#include "particle3d/pu/script/PURendererTranslator.h"

#include <functional>

#include "particle3d/pu/PUParticle3DQuadRender.h"
#include "particle3d/pu/PUParticleSystem3D.h"
#include "particle3d/pu/PURibbonTrailRender.h"
#include "particle3d/pu/PUBeamRender.h"
#include "particle3d/pu/PUParticle3DModelRender.h"
#include "particle3d/pu/PUParticle3DBoxRender.h"
#include "particle3d/pu/PUSphereRender.h"
#include "particle3d/pu/script/PUMaterialCache.h"

namespace engine {
namespace {
namespace renderer_translator {

using T = PUScriptTranslator;
using Quad = PUParticle3DQuadRender;

// The "textures/" folder beside the script's folder (a/b/scripts/x.pu gives a/b/textures/).
std::string textureFolder(const std::string& scriptPath) {
    // Keeps its trailing slash because the texture file name is appended directly. A path such as
    // scripts/x.pu names no parent folder, so it yields the relative textures/.
    std::string folder = "textures/";
    auto slash = scriptPath.rfind('/');
    if (slash == std::string::npos) return folder;
    std::string scriptFolder = scriptPath.substr(0, slash);
    auto parentSlash = scriptFolder.rfind('/');
    return parentSlash == std::string::npos ? folder : scriptFolder.substr(0, parentSlash + 1) + folder;
}

template <typename E>
struct WordValue {
    const char* word;
    E value;
};

// Reads a one-word property and maps it through `table`; false for words not listed.
template <typename E, std::size_t N>
bool readWord(PUPropertyAbstractNode* property, const WordValue<E> (&table)[N], E& out) {
    std::string word;
    if (!T::readString(property, word)) return false;
    // N comes from the array itself, so the scan cannot run past the table. `out` is written only
    // on a match, which lets callers pass an uninitialised enum as long as they test the result.
    for (const auto& entry : table) {
        if (word == entry.word) {
            out = entry.value;
            return true;
        }
    }
    return false;
}

// Words are compared exactly, case included; an unlisted word makes the property unhandled.
constexpr WordValue<Quad::Type> kBillboardTypes[] = {
    {"point", Quad::Type::Point},
    {"oriented_common", Quad::Type::OrientedCommon},
    {"oriented_self", Quad::Type::OrientedSelf},
    {"oriented_shape", Quad::Type::OrientedShape},
    {"perpendicular_common", Quad::Type::PerpendicularCommon},
    {"perpendicular_self", Quad::Type::PerpendicularSelf},
};
constexpr WordValue<Quad::Origin> kOrigins[] = {
    {"top_left", Quad::Origin::TopLeft},       {"top_center", Quad::Origin::TopCenter},
    {"top_right", Quad::Origin::TopRight},     {"center_left", Quad::Origin::CenterLeft},
    {"center", Quad::Origin::Center},          {"center_right", Quad::Origin::CenterRight},
    {"bottom_left", Quad::Origin::BottomLeft}, {"bottom_center", Quad::Origin::BottomCenter},
    {"bottom_right", Quad::Origin::BottomRight},
};
constexpr WordValue<Quad::RotateType> kRotateTypes[] = {
    {"vertex", Quad::RotateType::Vertex},
    {"texcoord", Quad::RotateType::TexCoord},
};

// Values are read into a local and passed on only if the read succeeded, so a bad value leaves the
// renderer's earlier setting in place. The comma expression makes a completed setter call count as
// true.
bool applyBillboard(Quad* render, PUPropertyAbstractNode* property) {
    const std::string& name = property->name;
    Quad::Type type;
    Quad::Origin origin;
    Quad::RotateType rotateType;
    Vec3 vector;
    unsigned count;
    if (name == "billboard_type") return readWord(property, kBillboardTypes, type) && (render->setType(type), true);
    if (name == "billboard_origin") return readWord(property, kOrigins, origin) && (render->setOrigin(origin), true);
    if (name == "common_direction") return T::readVector3(property, vector) && (render->setCommonDirection(vector), true);
    if (name == "common_up_vector") return T::readVector3(property, vector) && (render->setCommonUpVector(vector), true);
    if (name == "texture_coords_rows") {
        return T::readUInt(property, count) && (render->setTextureCoordsRows(static_cast<std::uint16_t>(count)), true);
    }
    if (name == "texture_coords_columns") {
        return T::readUInt(property, count) &&
               (render->setTextureCoordsColumns(static_cast<std::uint16_t>(count)), true);
    }
    if (name == "billboard_rotation_type") {
        return readWord(property, kRotateTypes, rotateType) && (render->setRotateType(rotateType), true);
    }
    return false;
}

// Scripts are outside input: a trail longer than this (one per particle, allocated up front) is
// refused like a value of the wrong kind.
constexpr unsigned kMaxChainElements = 1000;

// Several properties have two spellings, a short one and one with the ribbontrail_ prefix; both
// lead to the same setter. Length and width have only the prefixed form.
bool applyRibbonTrail(PURibbonTrailRender* render, PUPropertyAbstractNode* property) {
    bool flag;
    unsigned count;
    float value;
    Vec4 colour;
    if (T::isOneOf(property, {"use_vertex_colours", "ribbontrail_vertex_colours"})) {
        return T::readBool(property, flag) && (render->setUseVertexColours(flag), true);
    }
    if (T::isOneOf(property, {"max_elements", "ribbontrail_max_elements"})) {
        // The limit is inclusive: 1000 is applied, while 1001 makes the expression false before
        // the setter runs and is reported.
        return T::readUInt(property, count) && count <= kMaxChainElements && (render->setMaxChainElements(count), true);
    }
    if (property->name == "ribbontrail_length") return T::readReal(property, value) && (render->setTrailLength(value), true);
    if (property->name == "ribbontrail_width") return T::readReal(property, value) && (render->setTrailWidth(value), true);
    if (T::isOneOf(property, {"random_initial_colour", "ribbontrail_random_initial_colour"})) {
        return T::readBool(property, flag) && (render->setRandomInitialColour(flag), true);
    }
    if (T::isOneOf(property, {"initial_colour", "ribbontrail_initial_colour"})) {
        return T::readColour(property, colour) && (render->setInitialColour(colour), true);
    }
    if (T::isOneOf(property, {"colour_change", "ribbontrail_colour_change"})) {
        return T::readColour(property, colour) && (render->setColourChange(colour), true);
    }
    return false;
}

// Follows the pattern of applyRibbonTrail. The short spellings use_vertex_colours and max_elements
// are common to both renderers, so the block's type decides which of them they reach.
bool applyBeam(PUBeamRender* render, PUPropertyAbstractNode* property) {
    bool flag;
    unsigned count;
    float value;
    if (T::isOneOf(property, {"update_interval", "beam_update_interval"})) {
        return T::readReal(property, value) && (render->setUpdateInterval(value), true);
    }
    if (property->name == "beam_deviation") return T::readReal(property, value) && (render->setDeviation(value), true);
    if (T::isOneOf(property, {"number_of_segments", "beam_number_segments"})) {
        return T::readUInt(property, count) && (render->setNumberOfSegments(count), true);
    }
    if (property->name == "beam_jump_segments") return T::readBool(property, flag) && (render->setJump(flag), true);
    if (property->name == "beam_texcoord_direction") {
        constexpr WordValue<PUBillboardChain::TexCoordDirection> kDirections[] = {
            {"tcd_u", PUBillboardChain::TexCoordDirection::U}, {"tcd_v", PUBillboardChain::TexCoordDirection::V}};
        PUBillboardChain::TexCoordDirection direction;
        return readWord(property, kDirections, direction) && (render->setTexCoordDirection(direction), true);
    }
    if (T::isOneOf(property, {"use_vertex_colours", "beam_vertex_colours"})) {
        return T::readBool(property, flag) && (render->setUseVertexColours(flag), true);
    }
    if (T::isOneOf(property, {"max_elements", "beam_max_elements"})) {
        return T::readUInt(property, count) && count <= kMaxChainElements && (render->setMaxChainElements(count), true);
    }
    return false;
}

}  // namespace renderer_translator
}  // namespace

void PURendererTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node) {
    using namespace renderer_translator;
    // A translator object can serve several blocks. Without this reset, an Entity block with no
    // readable mesh_name would pass the null check below with the previous block's renderer and
    // attach it again.
    _renderer = nullptr;
    // The node tree is cached and translated again for the next system from the same file, so a
    // context left by an earlier run must not survive the early returns.
    node->context = nullptr;
    PUObjectAbstractNode* object = asObject(node);
    auto* owner = parentContext<PUParticleSystem3D>(node);
    if (!object || !owner) {
        return;
    }
    const std::string& type = object->name;
    // The owner's material name has to be set before this point. A null result is accepted: the
    // texture path stays empty and the material settings at the end are skipped.
    PUMaterial* material = PUMaterialCache::getInstance()->getMaterial(owner->getMaterialName());
    // A material without a texture gives no texture path (not the bare folder).
    std::string texPath =
        material && !material->textureFile.empty() ? textureFolder(node->file) + material->textureFile : std::string();
    // Hides the concrete renderer type from the property loop. The lambdas that need a renderer
    // copy its raw pointer, and `apply` lasts only for this call.
    std::function<bool(PUPropertyAbstractNode*)> apply;
    if (type == "Billboard") {
        Quad* render = Quad::create(texPath);
        _renderer = render;
        apply = [render](PUPropertyAbstractNode* property) { return applyBillboard(render, property); };
    } else if (type == "RibbonTrail") {
        PURibbonTrailRender* render = PURibbonTrailRender::create(texPath);
        _renderer = render;
        apply = [render](PUPropertyAbstractNode* property) { return applyRibbonTrail(render, property); };
    } else if (type == "Beam") {
        PUBeamRender* render = PUBeamRender::create(texPath);
        _renderer = render;
        apply = [render](PUPropertyAbstractNode* property) { return applyBeam(render, property); };
    } else if (type == "Entity") {
        // One model renderer per "mesh_name" (the last one made is attached); none without it.
        for (auto& child : object->children) {
            PUPropertyAbstractNode* property = asProperty(child.get());
            std::string mesh;
            if (property && property->name == "mesh_name" && T::readString(property, mesh)) {
                // The extension is replaced after the last dot: in robot.mesh the dot is at index
                // 5, substr(0, 6) keeps "robot." and the model becomes robot.c3b.
                const std::size_t dot = mesh.rfind('.');
                const std::string model = (dot == std::string::npos ? std::string() : mesh.substr(0, dot + 1)) + "c3b";
                _renderer = PUParticle3DModelRender::create(model, texPath);
            }
        }
        // Still null when no mesh_name could be read; nothing is attached and the node's context
        // stays null.
        if (!_renderer) {
            return;
        }
        // mesh_name was consumed above, so it is accepted here to keep it from being reported; an
        // Entity's other properties are reported.
        apply = [](PUPropertyAbstractNode* property) { return property->name == "mesh_name"; };
    } else if (type == "Box" || type == "Sphere") {
        // Both arms are cast to the base class because the conditional operator needs one common
        // type.
        _renderer = type == "Box" ? static_cast<PURender*>(PUParticle3DBoxRender::create(texPath))
                                  : static_cast<PURender*>(PUSphereRender::create(texPath));
        apply = [](PUPropertyAbstractNode*) { return false; };  // no properties are read
    } else {
        reportUnknownType(node, type);
        return;
    }
    for (auto& child : object->children) {
        PUPropertyAbstractNode* property = asProperty(child.get());
        // Children that are not properties, such as nested objects, are skipped without a report.
        if (property && !apply(property)) {
            reportUnhandledProperty(compiler, property);
        }
    }
    // Without a material the renderer keeps the depth and blend state it was created with.
    if (material) {
        _renderer->setDepthTest(material->depthCheck);
        _renderer->setDepthWrite(material->depthWrite);
        _renderer->setBlendFunc(material->blendFunc);
        _renderer->setRenderType(type);
    }
    // Attached only after its properties and material state are set; a non-null context on the
    // node then marks success.
    owner->setRender(_renderer);
    node->context = _renderer;
}

}  // namespace engine
