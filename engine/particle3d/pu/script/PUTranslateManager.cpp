/*
 * Picks the translator for a script object from its class keyword and the class of the object
 * around it, and starts translation for whole scripts. The two translate methods walk the
 * top-level nodes and give the system or material translator its target before each node. All
 * callers share the translators held by the single manager, so a target set on one of them stays
 * until it is replaced.
 */
#include "particle3d/pu/script/PUTranslateManager.h"

#include "particle3d/pu/script/PUScriptCompiler.h"

namespace engine {
namespace {
namespace translate_manager {

// False for a top-level node, which has no parent, and for a parent that is not an object.
bool parentIs(const PUAbstractNode* node, const char* first, const char* second) {
    const PUAbstractNode* parent = node->parent;
    return parent && parent->type == PUAbstractNodeType::Object &&
           (parent->getValue() == first || parent->getValue() == second);
}

}  // namespace translate_manager
}  // namespace

PUTranslateManager* PUTranslateManager::getInstance() {
    static PUTranslateManager manager;
    return &manager;
}

PUScriptTranslator* PUTranslateManager::getTranslator(PUAbstractNode* node) {
    using translate_manager::parentIs;
    PUObjectAbstractNode* object = PUScriptTranslator::asObject(node);
    if (!object) {
        return nullptr;
    }
    const std::string& cls = object->cls;
    if (cls == "system") return &_systemTranslator;
    if (cls == "material") return &_materialTranslator;
    if (cls == "technique") return parentIs(node, "system", "alias") ? &_techniqueTranslator : nullptr;
    if (cls == "handler") return parentIs(node, "observer", "alias") ? &_eventHandlerTranslator : nullptr;
    // Guards all the classes below it: an "emitter" inside a "technique" gets its translator,
    // while one directly inside a "system" gets null.
    if (!parentIs(node, "technique", "alias")) return nullptr;
    if (cls == "renderer") return &_rendererTranslator;
    if (cls == "emitter") return &_emitterTranslator;
    if (cls == "affector") return &_affectorTranslator;
    if (cls == "behaviour") return &_behaviourTranslator;
    if (cls == "observer") return &_observerTranslator;
    return nullptr;
}

void PUTranslateManager::translateParticleSystem(PUParticleSystem3D* system, const PUAbstractNodeList* nodes) {
    for (const auto& node : *nodes) {
        _systemTranslator.setSystem(system);
        _systemTranslator.translate(PUScriptCompiler::getInstance(), node.get());
    }
}

void PUTranslateManager::translateMaterialSystem(PUMaterialCache* cache, const PUAbstractNodeList* nodes) {
    for (const auto& node : *nodes) {
        _materialTranslator.setCache(cache);
        _materialTranslator.translate(PUScriptCompiler::getInstance(), node.get());
    }
}

}  // namespace engine
