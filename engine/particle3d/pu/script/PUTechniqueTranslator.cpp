/*
 * Turns one "technique" block of a particle script into a child particle system. The new system is
 * attached to the system found in the parent node's context and then published as this node's own
 * context, so the translators of nested objects can find it. After that the children are handled
 * in script order: nested objects go to processNode, properties go through applyProperty, and
 * other nodes are reported as unexpected. A property that fails is reported and skipped, and the
 * rest of the block is still read.
 */
#include "particle3d/pu/script/PUTechniqueTranslator.h"

#include "base/Log.h"
#include "particle3d/pu/PUParticleSystem3D.h"
#include "particle3d/pu/script/PUMaterialCache.h"

namespace engine {
namespace {
namespace technique_translator {

using T = PUScriptTranslator;

// Scripts are outside input: a quota above this (which would reserve that many particles up
// front) is refused like a value of the wrong kind.
constexpr unsigned kMaxQuota = 100000;

// The limit itself passes: 100000 is accepted and 100001 refused. On a refusal the caller never
// reaches its setter, so the technique keeps the quota it had.
bool readQuota(PUPropertyAbstractNode* property, unsigned& count) {
    return T::readUInt(property, count) && count <= kMaxQuota;
}

// The name is stored even when the cache has no such material. Only the blend function depends on
// the cache entry, so a missing material leaves the blend function unchanged and logs the script
// position.
void applyMaterial(PUParticleSystem3D* technique, PUPropertyAbstractNode* property, const std::string& name) {
    technique->setMaterialName(name);
    if (PUMaterial* material = PUMaterialCache::getInstance()->getMaterial(name)) {
        technique->setBlendFunc(material->blendFunc);
    } else {
        log("%s:%u: material '%s' is not loaded", property->file.c_str(), property->line, name.c_str());
    }
}

// Applies one property; false when it is unknown or its values do not read.
bool applyProperty(PUParticleSystem3D* technique, PUPropertyAbstractNode* property) {
    const std::string& name = property->name;
    // These locals start without a value. Each is used only after its read call returned true.
    bool flag;
    unsigned count;
    float value;
    Vec3 position;
    std::string word;
    // The comma expression runs the setter and then yields true, and && keeps the setter from
    // running when the value does not read.
    if (name == "enabled") return T::readBool(property, flag) && (technique->setEnabled(flag), true);
    if (name == "position") return T::readVector3(property, position) && (technique->setPosition3D(position), true);
    if (name == "keep_local") return T::readBool(property, flag) && (technique->setKeepLocal(flag), true);
    if (name == "visual_particle_quota") return readQuota(property, count) && (technique->setParticleQuota(count), true);
    if (name == "emitted_emitter_quota") {
        return readQuota(property, count) && (technique->setEmittedEmitterQuota(count), true);
    }
    if (name == "emitted_technique_quota") {
        return readQuota(property, count) && (technique->setEmittedSystemQuota(count), true);
    }
    if (name == "material") return T::readString(property, word) && (applyMaterial(technique, property, word), true);
    if (name == "default_particle_width") {
        return T::readReal(property, value) && (technique->setDefaultParticleWidth(value), true);
    }
    if (name == "default_particle_height") {
        return T::readReal(property, value) && (technique->setDefaultParticleHeight(value), true);
    }
    if (name == "default_particle_depth") {
        return T::readReal(property, value) && (technique->setDefaultParticleDepth(value), true);
    }
    if (name == "max_velocity") return T::readReal(property, value) && (technique->setMaxVelocity(value), true);
    // Accepted for compatibility with existing scripts; they set nothing.
    return T::isOneOf(property, {"emitted_affector_quota", "emitted_system_quota", "lod_index",
                                 "spatial_hashing_cell_dimension", "spatial_hashing_cell_overlap",
                                 "spatial_hashtable_size", "spatial_hashing_update_interval", "use_alias"});
}

}  // namespace technique_translator
}  // namespace

void PUTechniqueTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node) {
    PUObjectAbstractNode* object = asObject(node);
    if (!object) {
        return;
    }
    _technique = PUParticleSystem3D::create();
    // Without a system in the parent's context the technique is still created and filled, but it
    // is attached to nothing.
    if (auto* owner = parentContext<PUParticleSystem3D>(node)) {
        owner->addChild(_technique);
    }
    _technique->setName(object->name);
    // Must come before the loop, because the translators of nested objects look up the technique
    // in this context.
    node->context = _technique;
    PUParticleSystem3D* technique = _technique;  // nested objects may run this translator's members again
    for (auto& child : object->children) {
        if (child->type == PUAbstractNodeType::Object) {
            processNode(compiler, child.get());
        } else if (PUPropertyAbstractNode* property = asProperty(child.get())) {
            if (!technique_translator::applyProperty(technique, property)) {
                reportUnhandledProperty(compiler, property);
            }
        } else {
            reportUnexpectedValue(compiler, child.get());
        }
    }
}

}  // namespace engine
