/*
 * Builds the runtime affector for one parsed block. The block's name selects both the type's
 * translator and the new object from the affector manager, so a name without either is reported
 * and nothing is built. The new affector goes into the enclosing technique and the node's context,
 * and the children are then handled in script order. A property is tried against the shared words
 * first and reaches the type's translator only if it is not one of them, while a nested object is
 * offered to the type's translator before general processing.
 */
#include "particle3d/pu/script/PUAffectorTranslator.h"

#include "particle3d/pu/PUAffector.h"
#include "particle3d/pu/PUAffectorManager.h"
#include "particle3d/pu/PUParticleSystem3D.h"

namespace engine {
namespace {
namespace affector_translator {

using T = PUScriptTranslator;

// A word other than these three leaves the setting as it was and still counts as applied, so it is
// not reported. Only an unreadable value returns false.
bool readSpecialisation(PUAffector* affector, PUPropertyAbstractNode* property) {
    std::string word;
    if (!T::readString(property, word)) return false;
    if (word == "special_default") affector->setAffectSpecialisation(PUAffectSpecialisation::Default);
    if (word == "special_ttl_increase") affector->setAffectSpecialisation(PUAffectSpecialisation::TtlIncrease);
    if (word == "special_ttl_decrease") affector->setAffectSpecialisation(PUAffectSpecialisation::TtlDecrease);
    return true;
}

bool readExcluded(PUAffector* affector, PUPropertyAbstractNode* property) {
    if (!T::passValidateHasValues(nullptr, property)) return false;
    for (const auto& value : property->values) {
        std::string name;
        // A value that cannot be read as a string is skipped, and the remaining names are still
        // added.
        if (T::getString(value.get(), name)) affector->addEmitterToExclude(name);
    }
    return true;
}

// Whether `property` is a common affector property; `ok` tells whether it was applied.
bool applyCommon(PUAffector* affector, PUPropertyAbstractNode* property, bool& ok) {
    const std::string& name = property->name;
    bool flag;
    Vec3 position;
    float mass;
    // The comma expression runs the setter and yields true, but only after a successful read, so
    // the uninitialised locals above are never passed on unread.
    if (name == "enabled") ok = T::readBool(property, flag) && (affector->setEnabled(flag), true);
    else if (name == "position") ok = T::readVector3(property, position) && (affector->setLocalPosition(position), true);
    else if (name == "mass_affector") ok = T::readReal(property, mass) && (affector->setMass(mass), true);
    else if (name == "affect_specialisation") ok = readSpecialisation(affector, property);
    else if (name == "exclude_emitter") ok = readExcluded(affector, property);
    else return false;
    return true;
}

}  // namespace affector_translator
}  // namespace

void PUAffectorTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node) {
    PUObjectAbstractNode* object = asObject(node);
    if (!object) return;
    const std::string& type = object->name;
    PUScriptTranslator* typeTranslator = PUAffectorManager::getInstance()->getTranslator(type);
    _affector = typeTranslator ? PUAffectorManager::getInstance()->createAffector(type) : nullptr;
    if (!_affector) {
        reportUnknownType(node, type);
        return;
    }
    _affector->setAffectorType(type);
    if (auto* technique = parentContext<PUParticleSystem3D>(node)) {
        technique->addAffector(_affector);
    }
    if (!object->values.empty()) {
        std::string name;
        getString(object->values[0].get(), name);
        _affector->setName(name);
    }
    // Set before the loop because translators of nested blocks look for their owner in the
    // parent's context.
    node->context = _affector;
    PUAffector* affector = _affector;  // nested objects may run this translator's members again
    for (auto& child : object->children) {
        if (child->type == PUAbstractNodeType::Object) {
            if (!typeTranslator->translateChildObject(compiler, child.get())) processNode(compiler, child.get());
        } else if (PUPropertyAbstractNode* property = asProperty(child.get())) {
            bool ok = false;
            bool common = affector_translator::applyCommon(affector, property, ok);
            // A shared word with a bad value is reported here and never offered to the type's
            // translator: an unreadable mass_affector gives common true and ok false.
            if (common ? !ok : !typeTranslator->translateChildProperty(compiler, property)) {
                reportUnhandledProperty(compiler, property);
            }
        } else {
            reportUnexpectedValue(compiler, child.get());
        }
    }
}

}  // namespace engine
