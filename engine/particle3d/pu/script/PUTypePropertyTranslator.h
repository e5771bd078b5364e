#pragma once

#include <map>
#include <memory>
#include <string>

#include "particle3d/pu/script/PUScriptTranslator.h"

namespace engine {

/// The translator of one component type: reads the type's own properties (and nested attribute
/// objects) into the component that the family translator left in the parent node's context.
/// `Base` is the family's class stored in the context, `Target` the type's class.
template <typename Base, typename Target>
class PUTypePropertyTranslator : public PUScriptTranslator {
public:
    /// Applies one property; false when the keyword is not the type's or its values do not read.
    using PropertyRule = bool (*)(Target*, PUPropertyAbstractNode*);
    /// Applies one nested object; false when the object is not the type's.
    using ObjectRule = bool (*)(PUScriptCompiler*, Target*, PUObjectAbstractNode*);

    explicit PUTypePropertyTranslator(PropertyRule propertyRule = nullptr, ObjectRule objectRule = nullptr)
        : _propertyRule(propertyRule), _objectRule(objectRule) {}

    bool translateChildProperty(PUScriptCompiler*, PUAbstractNode* node) override {
        PUPropertyAbstractNode* property = asProperty(node);
        Target* target = targetOf(node);
        return property && target && _propertyRule && _propertyRule(target, property);
    }

    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override {
        PUObjectAbstractNode* object = asObject(node);
        Target* target = targetOf(node);
        return object && target && _objectRule && _objectRule(compiler, target, object);
    }

private:
    static Target* targetOf(const PUAbstractNode* node) {
        return dynamic_cast<Target*>(parentContext<Base>(node));
    }

    PropertyRule _propertyRule;
    ObjectRule _objectRule;
};

/// Type name to translator, as held by each type-name manager.
using PUTypeTranslatorMap = std::map<std::string, std::unique_ptr<PUScriptTranslator>>;

}  // namespace engine
