/*
 * Turns one observer block of a particle script into a live observer. The type word picks a
 * translator and then a new observer from PUObserverManager, and the observer is attached to its
 * particle system before its children are read. Child properties are tried against the shared
 * names first and go to the type's translator only when the name is not one of them; nested
 * objects are offered to that translator first.
 */
#include "particle3d/pu/script/PUObserverTranslator.h"

#include "particle3d/pu/PUObserver.h"
#include "particle3d/pu/PUObserverManager.h"
#include "particle3d/pu/PUParticleSystem3D.h"

namespace engine {
namespace {
namespace observer_translator {

using T = PUScriptTranslator;

struct KindWord {
    const char* word;
    PUParticleKind kind;
};

constexpr KindWord kKinds[] = {
    {"visual_particle", PUParticleKind::Visual},       {"emitter_particle", PUParticleKind::Emitter},
    {"affector_particle", PUParticleKind::Affector},   {"technique_particle", PUParticleKind::Technique},
    {"system_particle", PUParticleKind::System},
};

// True whenever readString succeeds; a word outside kKinds leaves the observer's kind unchanged.
bool readKind(PUObserver* observer, PUPropertyAbstractNode* property) {
    std::string word;
    if (!T::readString(property, word)) return false;
    for (const auto& entry : kKinds) {
        if (word == entry.word) observer->setParticleTypeToObserve(entry.kind);
    }
    return true;
}

// Whether `property` is a common observer property; `ok` tells whether it was applied.
bool applyCommon(PUObserver* observer, PUPropertyAbstractNode* property, bool& ok) {
    const std::string& name = property->name;
    bool flag;
    float interval;
    // The setters run only after a successful read, and the comma expression then makes the result
    // true. `ok` is written only when a name matches, so it means nothing after a false return.
    if (name == "enabled") ok = T::readBool(property, flag) && (observer->setEnabled(flag), true);
    else if (name == "observe_particle_type") ok = readKind(observer, property);
    else if (name == "observe_interval") ok = T::readReal(property, interval) && (observer->setObserveInterval(interval), true);
    else if (name == "observe_until_event") ok = T::readBool(property, flag) && (observer->setObserveUntilEvent(flag), true);
    else return false;
    return true;
}

}  // namespace observer_translator
}  // namespace

void PUObserverTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node) {
    PUObjectAbstractNode* object = asObject(node);
    if (!object) return;
    const std::string& type = object->name;
    PUScriptTranslator* typeTranslator = PUObserverManager::getInstance()->getTranslator(type);
    // Nothing is created for a type without a registered translator, so typeTranslator is non-null
    // wherever the code below uses it.
    _observer = typeTranslator ? PUObserverManager::getInstance()->createObserver(type) : nullptr;
    if (!_observer) {
        reportUnknownType(node, type);
        return;
    }
    _observer->setObserverType(type);
    if (auto* technique = parentContext<PUParticleSystem3D>(node)) {
        technique->addObserver(_observer);
    }
    // For `observer OnCount counter` the compiler stores OnCount as the object's name and counter
    // as values[0].
    if (!object->values.empty()) {
        std::string name;
        getString(object->values[0].get(), name);
        _observer->setName(name);
    }
    node->context = _observer;
    PUObserver* observer = _observer;  // nested handlers may run this translator's members again
    for (auto& child : object->children) {
        if (child->type == PUAbstractNodeType::Object) {
            if (!typeTranslator->translateChildObject(compiler, child.get())) processNode(compiler, child.get());
        } else if (PUPropertyAbstractNode* property = asProperty(child.get())) {
            bool ok = false;
            bool common = observer_translator::applyCommon(observer, property, ok);
            // A shared property with an unreadable value is reported here and not passed on: for a
            // bad `enabled`, common is true and ok is false.
            if (common ? !ok : !typeTranslator->translateChildProperty(compiler, property)) {
                reportUnhandledProperty(compiler, property);
            }
        } else {
            reportUnexpectedValue(compiler, child.get());
        }
    }
}

}  // namespace engine
