/*
 * Turns a nested attribute block into a dynamic attribute object. The block's name picks the
 * concrete class, and its properties are then applied one by one according to the type the object
 * reports. The finished attribute is left in the node's context, where the code that started the
 * translation can pick it up.
 */
#include "particle3d/pu/script/PUDynamicAttributeTranslator.h"

#include "particle3d/pu/PUDynamicAttribute.h"

namespace engine {
namespace {
namespace attribute_translator {

// Any name not listed, including an empty one, yields a fixed attribute, so the result is never
// null.
PUDynamicAttribute* createByKind(const std::string& kind) {
    if (kind == "dyn_random") return new PUDynamicAttributeRandom();
    if (kind == "dyn_curved_linear") return new PUDynamicAttributeCurved();
    if (kind == "dyn_curved_spline") return new PUDynamicAttributeCurved();
    if (kind == "dyn_oscillate") return new PUDynamicAttributeOscillate();
    return new PUDynamicAttributeFixed();
}

// Applies one property to the attribute; false when the property is unknown or its values bad.
bool applyProperty(PUDynamicAttribute* attribute, PUPropertyAbstractNode* property, bool& known) {
    using T = PUScriptTranslator;
    const std::string& name = property->name;
    float value;
    known = true;
    // The static casts below rely on this value matching the concrete class, so each one must stay
    // behind its type check.
    auto type = attribute->getType();
    if (name == "min" || name == "max") {
        // A setting that belongs to another kind is accepted and ignored without reading its
        // value: min inside a dyn_oscillate block changes nothing and is not reported.
        if (type != PUDynamicAttributeType::Random) return true;
        if (!T::readReal(property, value)) return false;
        auto* random = static_cast<PUDynamicAttributeRandom*>(attribute);
        name == "min" ? random->setMin(value) : random->setMax(value);
        return true;
    }
    if (name == "control_point") {
        if (type != PUDynamicAttributeType::Curved) return true;
        Vec2 point;
        if (!T::readVector2(property, point)) return false;
        // Each line adds one point, so a curve is built from repeated control_point lines in
        // script order.
        static_cast<PUDynamicAttributeCurved*>(attribute)->addControlPoint(point.x, point.y);
        return true;
    }
    if (T::isOneOf(property, {"oscillate_frequency", "oscillate_phase", "oscillate_base", "oscillate_amplitude",
                              "oscillate_type"})) {
        if (type != PUDynamicAttributeType::Oscillate) return true;
        auto* oscillate = static_cast<PUDynamicAttributeOscillate*>(attribute);
        if (name == "oscillate_type") {
            std::string word;
            if (!T::readString(property, word)) return false;
            if (word == "sine") oscillate->setOscillationType(PUOscillationType::Sine);
            if (word == "square") oscillate->setOscillationType(PUOscillationType::Square);
            return true;
        }
        // One read serves the four numeric words, and exactly one of the tests below then matches.
        if (!T::readReal(property, value)) return false;
        if (name == "oscillate_frequency") oscillate->setFrequency(value);
        if (name == "oscillate_phase") oscillate->setPhase(value);
        if (name == "oscillate_base") oscillate->setBase(value);
        if (name == "oscillate_amplitude") oscillate->setAmplitude(value);
        return true;
    }
    known = false;
    return false;
}

}  // namespace attribute_translator
}  // namespace

void PUDynamicAttributeTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node) {
    PUObjectAbstractNode* object = asObject(node);
    if (!object) {
        return;
    }
    // The class word of the block names the setting and its name gives the kind: in "x_scale
    // dyn_random", x_scale selects the setter elsewhere and dyn_random the class here.
    _attribute = attribute_translator::createByKind(object->name);
    for (auto& child : object->children) {
        if (child->type == PUAbstractNodeType::Object) {
            processNode(compiler, child.get());
        } else if (PUPropertyAbstractNode* property = asProperty(child.get())) {
            bool known = false;
            if (!attribute_translator::applyProperty(_attribute, property, known)) {
                reportUnhandledProperty(compiler, property);
            }
        } else {
            reportUnexpectedValue(compiler, child.get());
        }
    }
    node->context = _attribute;
}

}  // namespace engine
