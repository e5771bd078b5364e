/*
 * Translates a material block into a PUMaterial. The material is created, offered to the cache and
 * then filled while the walk descends through techniques and passes to texture units. All of them
 * write to the same object, so where several set the same value the last one in the script wins.
 * Pass and texture unit properties that are not applied are reported.
 */
#include "particle3d/pu/script/PUMaterialTranslator.h"

#include "base/Log.h"
#include "particle3d/pu/script/PUMaterialCache.h"

namespace engine {
namespace {
namespace material_translator {

using T = PUScriptTranslator;

constexpr std::uint32_t kSrcColor = 0x300;
constexpr std::uint32_t kOneMinusSrcColor = 0x301;
constexpr std::uint32_t kDstColor = 0x306;

// Words other than "on" and "off" leave out at its current value, which for a new material is the
// default from PUMaterial.
bool readSwitch(PUPropertyAbstractNode* property, bool& out) {
    std::string word;
    if (!T::readString(property, word)) return false;
    if (word == "on") out = true;
    if (word == "off") out = false;
    return true;
}

// Reads into a local first, so a failed read leaves the material's colour untouched.
bool readColour4(PUPropertyAbstractNode* property, Vec4& out) {
    Vec4 colour;
    if (!T::passValidateProperty(nullptr, property, "", PUValueType::Vector4) ||
        !T::getVector4(property->values.begin(), property->values.end(), colour)) {
        return false;
    }
    out = colour;
    return true;
}

// The first four numbers are the colour and the fifth is the shininess: "specular 1 1 1 1 32"
// gives (1, 1, 1, 1) and 32. Missing numbers count as 0 and values past the fifth are ignored.
void readSpecular(PUPropertyAbstractNode* property, PUMaterial* material) {
    float components[5] = {0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < property->values.size() && i < 5; ++i) {
        T::getFloat(property->values[i].get(), components[i]);
    }
    material->specular = Vec4(components[0], components[1], components[2], components[3]);
    material->shininess = components[4];
}

// One word can set both factors, while src_colour and dest_colour set only the source and leave
// the destination to the second word. "scene_blend src_colour one" ends with src 0x300 and dst 1.
bool readSceneBlend(PUPropertyAbstractNode* property, BlendFunc& blend) {
    std::string first;
    if (property->values.empty() || !T::getString(property->values[0].get(), first)) return false;
    if (first == "add") blend = {1, 1};
    else if (first == "alpha_blend") blend = {0x302, 0x303};
    else if (first == "colour_blend") blend = {kSrcColor, kOneMinusSrcColor};
    else if (first == "modulate") blend = {kDstColor, 0};
    else if (first == "replace") blend = {1, 0};
    else if (first == "src_colour") blend.src = kSrcColor;
    else if (first == "dest_colour") blend.src = kDstColor;
    std::string second;
    // Runs after the first word, so a recognised second word replaces the destination factor
    // chosen above. It counts only when the line has exactly two values.
    if (property->values.size() == 2 && T::getString(property->values[1].get(), second)) {
        if (second == "one") blend.dst = 1;
        else if (second == "zero") blend.dst = 0;
        else if (second == "src_colour") blend.dst = kSrcColor;
        else if (second == "dest_colour") blend.dst = kDstColor;
    }
    return true;
}

// Stores the texture file and wrap mode directly in the material, which has room for one of each,
// so a later unit overrides an earlier one.
void translateTextureUnit(PUObjectAbstractNode* unit, PUMaterial* material) {
    for (auto& child : unit->children) {
        PUPropertyAbstractNode* property = T::asProperty(child.get());
        if (!property) continue;
        std::string word;
        if (property->name == "texture" && !property->values.empty()) {
            T::getString(property->values[0].get(), material->textureFile);
        } else if (property->name == "tex_address_mode" && T::readString(property, word)) {
            if (word == "clamp") material->wrapMode = PUMaterial::kClampToEdge;
            if (word == "repeat") material->wrapMode = PUMaterial::kRepeat;
            if (word == "mirror") material->wrapMode = PUMaterial::kMirroredRepeat;
        } else {
            // Also reached by a texture line without values and by an address mode that does not
            // read as a string.
            T::reportUnhandledProperty(nullptr, property);
        }
    }
}

bool applyPassProperty(PUPropertyAbstractNode* property, PUMaterial* material) {
    const std::string& name = property->name;
    if (name == "lighting") return readSwitch(property, material->lightingEnabled);
    if (name == "ambient") return readColour4(property, material->ambient);
    if (name == "diffuse") return readColour4(property, material->diffuse);
    if (name == "emissive") return readColour4(property, material->emissive);
    // The reader returns nothing, so the comma supplies true and a specular line always counts as
    // applied.
    if (name == "specular") return readSpecular(property, material), true;
    if (name == "scene_blend") return readSceneBlend(property, material->blendFunc);
    if (name == "depth_check") return readSwitch(property, material->depthCheck);
    if (name == "depth_write") return readSwitch(property, material->depthWrite);
    return false;
}

// Nested objects other than texture_unit are skipped without a report; only properties are
// reported.
void translatePass(PUObjectAbstractNode* pass, PUMaterial* material) {
    for (auto& child : pass->children) {
        PUObjectAbstractNode* object = T::asObject(child.get());
        if (object && object->cls == "texture_unit") {
            translateTextureUnit(object, material);
        } else if (PUPropertyAbstractNode* property = T::asProperty(child.get())) {
            if (!applyPassProperty(property, material)) T::reportUnhandledProperty(nullptr, property);
        }
    }
}

// Runs `read` on every child object of class `cls`.
template <typename Read>
void forEachObject(PUObjectAbstractNode* parent, const char* cls, Read read) {
    for (auto& child : parent->children) {
        PUObjectAbstractNode* object = T::asObject(child.get());
        if (object && object->cls == cls) {
            // Hands the context down a level, so technique and pass nodes carry the material set
            // on the outer block.
            object->context = parent->context;
            read(object);
        }
    }
}

}  // namespace material_translator
}  // namespace

void PUMaterialTranslator::translate(PUScriptCompiler*, PUAbstractNode* node) {
    using namespace material_translator;
    PUObjectAbstractNode* object = asObject(node);
    if (!object) {
        log("%s:%u: '%s' outside a material block ignored", node->file.c_str(), node->line,
            node->getValue().c_str());
        return;
    }
    _material = new PUMaterial();
    // Gives up the creating reference later, so the material lasts beyond that only if something
    // retains it, as the cache does. With a name already listed, the block is still read but its
    // material is not kept by the cache.
    _material->autorelease();
    _material->fileName = node->file;
    _material->name = object->name;
    if (_cache) {
        // The name must be set before this call, since the cache compares names. The settings may
        // follow, because the cache holds the same object that is filled below.
        _cache->addMaterial(_material);
    }
    node->context = _material;
    PUMaterial* material = _material;
    forEachObject(object, "technique", [material](PUObjectAbstractNode* technique) {
        forEachObject(technique, "pass", [material](PUObjectAbstractNode* pass) { translatePass(pass, material); });
    });
    node->context = nullptr;
}

}  // namespace engine
