/*
 * Builds a PUEmitter from an emitter block and fills it from the block's children. The translate
 * method creates the emitter, adds it to the enclosing technique if there is one, publishes it as
 * the node's context and then walks the children in script order. Nested attribute blocks and
 * plain number lines share one keyword table. Other property lines go to applyCommon first and,
 * when it does not know the name, to the translator registered for the emitter's type. A property
 * line that is not applied is reported and the walk goes on, so one bad line does not discard the
 * emitter.
 */
#include "particle3d/pu/script/PUEmitterTranslator.h"

#include "particle3d/pu/PUDynamicAttribute.h"
#include "particle3d/pu/PUEmitter.h"
#include "particle3d/pu/PUEmitterManager.h"
#include "particle3d/pu/PUParticleSystem3D.h"

namespace engine {
namespace {
namespace emitter_translator {

using T = PUScriptTranslator;
using AttributeSetter = void (PUEmitter::*)(PUDynamicAttribute*);

// Pairs a script keyword with the PUEmitter setter for its attribute. Both script forms look their
// setter up here, so one new row in kAttributes enables the number line and the nested block
// together.
struct AttributeKeyword {
    const char* keyword;
    AttributeSetter setter;
};

// Parameters that take a dynamic attribute, as a number line or as a nested block.
constexpr AttributeKeyword kAttributes[] = {
    {"emission_rate", &PUEmitter::setEmissionRate},
    {"time_to_live", &PUEmitter::setTimeToLive},
    {"mass", &PUEmitter::setMass},
    {"velocity", &PUEmitter::setVelocity},
    {"duration", &PUEmitter::setDuration},
    {"repeat_delay", &PUEmitter::setRepeatDelay},
    {"angle", &PUEmitter::setAngle},
    {"all_particle_dimensions", &PUEmitter::setAllParticleDimensions},
    {"particle_width", &PUEmitter::setParticleWidth},
    {"particle_height", &PUEmitter::setParticleHeight},
    {"particle_depth", &PUEmitter::setParticleDepth},
};

// Exact, case-sensitive match. The result points into the static table, so it stays valid and must
// not be freed; null means that the word names no attribute.
const AttributeKeyword* attributeKeyword(const std::string& word) {
    for (const auto& entry : kAttributes) {
        if (word == entry.keyword) return &entry;
    }
    return nullptr;
}

struct KindWord {
    const char* word;
    PUParticleKind kind;
};

constexpr KindWord kKinds[] = {
    {"visual_particle", PUParticleKind::Visual},       {"technique_particle", PUParticleKind::Technique},
    {"emitter_particle", PUParticleKind::Emitter},     {"affector_particle", PUParticleKind::Affector},
    {"system_particle", PUParticleKind::System},
};

// Expects exactly two values, a kind word and a name: "emits emitter_particle sparks" sets the
// type to PUParticleKind::Emitter and the name to "sparks". Both strings are read before either
// setter runs, so a line with a wrong count or an unreadable value leaves the emitter as it was.
bool readEmits(PUEmitter* emitter, PUPropertyAbstractNode* property) {
    std::string kindWord;
    std::string name;
    if (property->values.size() != 2 || !T::getString(property->values[0].get(), kindWord) ||
        !T::getString(property->values[1].get(), name)) {
        return false;
    }
    for (const auto& entry : kKinds) {
        if (kindWord == entry.word) emitter->setEmitsType(entry.kind);
    }
    emitter->setEmitsName(name);
    return true;
}

// Reads an unsigned number for the 16-bit texture coordinate setters; 0 to 65535 pass through
// unchanged. When the read fails, cell is not written, so callers must test the result before
// using it.
bool readCell(PUPropertyAbstractNode* property, std::uint16_t& cell) {
    unsigned value;
    if (!T::readUInt(property, value)) return false;
    cell = static_cast<std::uint16_t>(value);
    return true;
}

// Whether `property` is a common emitter property; `ok` tells whether it was applied.
bool applyCommon(PUEmitter* emitter, PUPropertyAbstractNode* property, bool& ok) {
    const std::string& name = property->name;
    bool flag;
    Vec3 vector;
    Vec4 colour;
    Quaternion quaternion;
    std::uint16_t cell;
    // Known name and applied value are separate answers: "enabled" with an unreadable value
    // returns true with ok still false, while a name found in no branch returns false.
    ok = false;
    if (const AttributeKeyword* attribute = attributeKeyword(name)) {
        PUDynamicAttribute* fixed = T::readFixedAttribute(property);
        // The setter is called only with an attribute that was really read, so a failed line keeps
        // the emitter's current one.
        if (fixed) (emitter->*(attribute->setter))(fixed);
        ok = fixed != nullptr;
    } else if (name == "enabled") {
        // The pattern of the branches below: the && runs the setter only after a successful read,
        // which also keeps the uninitialised local from being used, and the comma turns the setter
        // call into true.
        ok = T::readBool(property, flag) && (emitter->setEnabled(flag), true);
    } else if (name == "position") {
        ok = T::readVector3(property, vector) && (emitter->setLocalPosition(vector), true);
    } else if (name == "direction") {
        ok = T::readVector3(property, vector) && (emitter->setDirection(vector), true);
    } else if (name == "orientation") {
        ok = T::readQuaternion(property, quaternion) && (emitter->setOrientation(quaternion), true);
    } else if (T::isOneOf(property, {"start_orientation_range", "range_start_orientation"})) {
        ok = T::readQuaternion(property, quaternion) && (emitter->setOrientationRangeStart(quaternion), true);
    } else if (T::isOneOf(property, {"end_orientation_range", "range_end_orientation"})) {
        ok = T::readQuaternion(property, quaternion) && (emitter->setOrientationRangeEnd(quaternion), true);
    } else if (T::isOneOf(property, {"start_texture_coords_range", "start_texture_coords"})) {
        ok = readCell(property, cell) && (emitter->setTextureCoordsRangeStart(cell), true);
    } else if (T::isOneOf(property, {"end_texture_coords_range", "end_texture_coords"})) {
        ok = readCell(property, cell) && (emitter->setTextureCoordsRangeEnd(cell), true);
    } else if (name == "texture_coords") {
        ok = readCell(property, cell) && (emitter->setTextureCoords(cell), true);
    } else if (name == "start_colour_range") {
        ok = T::readColour(property, colour) && (emitter->setColourRangeStart(colour), true);
    } else if (name == "end_colour_range") {
        ok = T::readColour(property, colour) && (emitter->setColourRangeEnd(colour), true);
    } else if (name == "colour") {
        ok = T::readColour(property, colour) && (emitter->setColour(colour), true);
    } else if (name == "emits") {
        ok = readEmits(emitter, property);
    } else if (name == "auto_direction") {
        ok = T::readBool(property, flag) && (emitter->setAutoDirection(flag), true);
    } else if (name == "keep_local") {
        ok = T::readBool(property, flag) && (emitter->setKeepLocal(flag), true);
    } else if (name == "force_emission") {
        ok = T::readBool(property, flag) && (emitter->setForceEmission(flag), true);
    } else {
        // Leaves the name to the type's own translator.
        return false;
    }
    return true;
}

}  // namespace emitter_translator
}  // namespace

void PUEmitterTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node) {
    using namespace emitter_translator;
    PUObjectAbstractNode* object = asObject(node);
    if (!object) return;
    const std::string& type = object->name;
    PUScriptTranslator* typeTranslator = PUEmitterManager::getInstance()->getTranslator(type);
    // The type must have a registered translator before an emitter is created for it. If either
    // step gives null, the block is reported and skipped with its children unread.
    _emitter = typeTranslator ? PUEmitterManager::getInstance()->createEmitter(type) : nullptr;
    if (!_emitter) {
        reportUnknownType(node, type);
        return;
    }
    _emitter->setEmitterType(type);
    // Without a technique as parent context the emitter is still created and filled, but not added
    // anywhere here.
    if (auto* technique = parentContext<PUParticleSystem3D>(node)) {
        technique->addEmitter(_emitter);
    }
    if (!object->values.empty()) {
        std::string name;
        getString(object->values[0].get(), name);
        _emitter->setName(name);
    }
    // Must be set before the children are walked, because translators of nested objects find their
    // owner through the parent's context.
    node->context = static_cast<PUEmitter*>(_emitter);
    PUEmitter* emitter = _emitter;  // nested objects may run this translator's members again
    for (auto& child : object->children) {
        if (PUObjectAbstractNode* nested = asObject(child.get())) {
            // The class of the nested block picks the setter: in "velocity dyn_random { min 5 max
            // 10 }" it is "velocity". A null result from translateAttribute leaves the emitter's
            // attribute alone.
            if (const AttributeKeyword* attribute = attributeKeyword(nested->cls)) {
                if (PUDynamicAttribute* value = translateAttribute(compiler, nested)) {
                    (emitter->*(attribute->setter))(value);
                }
            } else if (nested->cls != "camera_dependency" && !typeTranslator->translateChildObject(compiler, nested)) {
                // Reached when the block is no attribute and the type's translator declined it;
                // the general dispatch then picks a translator. A camera_dependency block is
                // accepted and ignored.
                processNode(compiler, nested);
            }
        } else if (PUPropertyAbstractNode* property = asProperty(child.get())) {
            bool ok = false;
            bool common = applyCommon(emitter, property, ok);
            // A name known to applyCommon never reaches the type's translator, even when its value
            // failed to read, so each property line is reported at most once here.
            if (common ? !ok : !typeTranslator->translateChildProperty(compiler, property)) {
                reportUnhandledProperty(compiler, property);
            }
        } else {
            reportUnexpectedValue(compiler, child.get());
        }
    }
}

}  // namespace engine
