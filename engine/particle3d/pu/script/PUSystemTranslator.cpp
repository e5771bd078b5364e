/*
 * Applies one top-level script object to the particle system in _system: first its name, then its
 * children in script order. Nested objects go to processNode, known properties to setters, and the
 * rest is logged and skipped. Without a system or an object node it does nothing.
 */
#include "particle3d/pu/script/PUSystemTranslator.h"

#include "base/Log.h"
#include "particle3d/pu/PUParticleSystem3D.h"

namespace engine {

void PUParticleSystem3DTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node) {
    PUObjectAbstractNode* object = asObject(node);
    if (!object || !_system) {
        return;
    }
    if (object->name.empty()) {
        log("%s:%u: top-level object without a name ignored", node->file.c_str(), node->line);
        return;
    }
    PUParticleSystem3D* system = _system;
    // Set before the children run, because nested translators can find the system through
    // parentContext.
    node->context = system;
    system->setName(object->name);
    for (auto& child : object->children) {
        if (child->type == PUAbstractNodeType::Object) {
            processNode(compiler, child.get());
            continue;
        }
        PUPropertyAbstractNode* property = asProperty(child.get());
        if (!property) {
            reportUnexpectedValue(compiler, child.get());
            continue;
        }
        Vec3 scale;
        float velocityScale;
        bool keepLocal;
        // Name and values are tested together, so scale 1 2 falls through to the report below.
        if (property->name == "scale" && readVector3(property, scale)) {
            system->setScaleX(scale.x);
            system->setScaleY(scale.y);
            system->setScaleZ(scale.z);
        } else if (property->name == "scale_velocity" && readReal(property, velocityScale)) {
            system->setVelocityScale(velocityScale);
        } else if (property->name == "keep_local" && readBool(property, keepLocal)) {
            system->setKeepLocal(keepLocal);
        } else {
            reportUnhandledProperty(compiler, property);
        }
    }
}

}  // namespace engine
