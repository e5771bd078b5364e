/*
 * Builds an event handler from a handler block, much as emitters are built. The handler is created
 * by type name, added to the observer found in the parent's context and published as this node's
 * context before the children are walked. Child properties go straight to the type's translator,
 * and those it declines are reported.
 */
#include "particle3d/pu/script/PUEventHandlerTranslator.h"

#include "particle3d/pu/PUEventHandler.h"
#include "particle3d/pu/PUEventHandlerManager.h"
#include "particle3d/pu/PUObserver.h"

namespace engine {

void PUEventHandlerTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node) {
    PUObjectAbstractNode* object = asObject(node);
    if (!object) return;
    const std::string& type = object->name;
    PUScriptTranslator* typeTranslator = PUEventHandlerManager::getInstance()->getTranslator(type);
    // An unregistered type is never created; it is reported and its children stay unread.
    _handler = typeTranslator ? PUEventHandlerManager::getInstance()->createEventHandler(type) : nullptr;
    if (!_handler) {
        reportUnknownType(node, type);
        return;
    }
    _handler->setEventHandlerType(type);
    if (auto* observer = parentContext<PUObserver>(node)) {
        observer->addEventHandler(_handler);
    }
    if (!object->values.empty()) {
        std::string name;
        if (getString(object->values[0].get(), name)) _handler->setName(name);
    }
    node->context = _handler;
    for (auto& child : object->children) {
        if (child->type == PUAbstractNodeType::Object) {
            // Nested objects that the type's translator declines go to the general dispatch.
            if (!typeTranslator->translateChildObject(compiler, child.get())) processNode(compiler, child.get());
        } else if (child->type == PUAbstractNodeType::Property) {
            if (!typeTranslator->translateChildProperty(compiler, child.get())) reportUnhandledProperty(compiler, child.get());
        } else {
            reportUnexpectedValue(compiler, child.get());
        }
    }
}

}  // namespace engine
