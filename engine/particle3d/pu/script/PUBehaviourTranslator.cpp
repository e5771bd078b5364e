/*
 * Creates the behaviour that a block names, adds it to the enclosing technique and passes the
 * block's children to the type's translator. There are no shared properties here, so each property
 * goes straight to that translator and is reported if refused.
 */
#include "particle3d/pu/script/PUBehaviourTranslator.h"

#include "particle3d/pu/PUBehaviour.h"
#include "particle3d/pu/PUBehaviourManager.h"
#include "particle3d/pu/PUParticleSystem3D.h"

namespace engine {

void PUBehaviourTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node) {
    PUObjectAbstractNode* object = asObject(node);
    if (!object) return;
    const std::string& type = object->name;
    PUScriptTranslator* typeTranslator = PUBehaviourManager::getInstance()->getTranslator(type);
    // Creation is attempted only for a type with a translator, so the loop below can use
    // typeTranslator without a null check.
    _behaviour = typeTranslator ? PUBehaviourManager::getInstance()->createBehaviour(type) : nullptr;
    if (!_behaviour) {
        reportUnknownType(node, type);
        return;
    }
    _behaviour->setBehaviourType(type);
    if (auto* technique = parentContext<PUParticleSystem3D>(node)) {
        technique->addBehaviourTemplate(_behaviour);
    }
    // Must precede the loop, so that nested blocks can find the behaviour through their parent.
    node->context = _behaviour;
    for (auto& child : object->children) {
        if (child->type == PUAbstractNodeType::Object) {
            if (!typeTranslator->translateChildObject(compiler, child.get())) processNode(compiler, child.get());
        } else if (child->type == PUAbstractNodeType::Property) {
            if (!typeTranslator->translateChildProperty(compiler, child.get())) reportUnhandledProperty(compiler, child.get());
        } else {
            reportUnexpectedValue(compiler, child.get());
        }
    }
}

}  // namespace engine
