/*
 * Turns the text values of script properties into typed numbers, vectors, strings and attributes,
 * and hands nested objects to their translators. The read functions first check a property's value
 * count and kind through passValidateProperty, then convert with the get functions, which parse
 * atom text with sscanf. Failure is signalled by a false or null result, so a caller can try a
 * property and report it when nothing accepted it. Translators pass their results through the
 * context pointer of the node, which processNode clears before each run and translateAttribute
 * empties after taking the result.
 */
#include "particle3d/pu/script/PUScriptTranslator.h"

#include <cstdio>

#include "base/Log.h"
#include "particle3d/pu/PUDynamicAttribute.h"
#include "particle3d/pu/script/PUDynamicAttributeTranslator.h"
#include "particle3d/pu/script/PUTranslateManager.h"

namespace engine {
namespace {
namespace script_translator {

// The type tag is checked before the static_cast, and null passes through as null, so the readers
// built on this accept a null node.
const PUAtomAbstractNode* atom(const PUAbstractNode* node) {
    return node && node->type == PUAbstractNodeType::Atom ? static_cast<const PUAtomAbstractNode*>(node) : nullptr;
}

// T must match the format, because sscanf writes straight through &out. Comparing with 1 rejects
// both text without a number and empty text, for which sscanf returns EOF; out then keeps its old
// value. Only the start of the text has to be a number: "2.7" read with "%d" gives 2.
template <typename T>
bool scan(const PUAbstractNode* node, const char* format, T& out) {
    const PUAtomAbstractNode* value = atom(node);
    return value && std::sscanf(value->value.c_str(), format, &out) == 1;
}

// Reads up to maxEntries floats into components[0..]; true when enough were read.
bool readFloats(PUAbstractNodeIterator first, PUAbstractNodeIterator end, float* components[], int count,
                int maxEntries) {
    int read = 0;
    for (; first != end && read < maxEntries && read < count; ++first, ++read) {
        // Components read before a bad value are already overwritten here: for 1 2 x the first two
        // are set and the result is false. Callers that must keep the old value read into a local.
        if (!PUScriptTranslator::getFloat(first->get(), *components[read])) {
            return false;
        }
    }
    // Running out of values early fails: two values with maxEntries 3 leave read at 2, below both
    // limits. A maxEntries above count is satisfied once all the components are filled.
    return read == maxEntries || read >= count;
}

}  // namespace script_translator
}  // namespace

void PUScriptTranslator::translate(PUScriptCompiler*, PUAbstractNode*) {}
bool PUScriptTranslator::translateChildProperty(PUScriptCompiler*, PUAbstractNode*) { return false; }
bool PUScriptTranslator::translateChildObject(PUScriptCompiler*, PUAbstractNode*) { return false; }

bool PUScriptTranslator::getFloat(const PUAbstractNode* node, float& out) {
    return script_translator::scan(node, "%f", out);
}
bool PUScriptTranslator::getInt(const PUAbstractNode* node, int& out) { return script_translator::scan(node, "%d", out); }
bool PUScriptTranslator::getUInt(const PUAbstractNode* node, unsigned& out) {
    return script_translator::scan(node, "%u", out);
}

bool PUScriptTranslator::getBoolean(const PUAbstractNode* node, bool& out) {
    const PUAtomAbstractNode* value = script_translator::atom(node);
    if (!value) {
        return false;
    }
    out = value->value == "true";
    return true;
}

bool PUScriptTranslator::getString(const PUAbstractNode* node, std::string& out) {
    const PUAtomAbstractNode* value = script_translator::atom(node);
    if (!value) {
        return false;
    }
    out = value->value;
    return true;
}

bool PUScriptTranslator::getVector2(PUAbstractNodeIterator first, PUAbstractNodeIterator end, Vec2& out,
                                    int maxEntries) {
    float* components[] = {&out.x, &out.y};
    return script_translator::readFloats(first, end, components, 2, maxEntries);
}

bool PUScriptTranslator::getVector3(PUAbstractNodeIterator first, PUAbstractNodeIterator end, Vec3& out,
                                    int maxEntries) {
    float* components[] = {&out.x, &out.y, &out.z};
    return script_translator::readFloats(first, end, components, 3, maxEntries);
}

bool PUScriptTranslator::getVector4(PUAbstractNodeIterator first, PUAbstractNodeIterator end, Vec4& out,
                                    int maxEntries) {
    float* components[] = {&out.x, &out.y, &out.z, &out.w};
    return script_translator::readFloats(first, end, components, 4, maxEntries);
}

bool PUScriptTranslator::getQuaternion(PUAbstractNodeIterator first, PUAbstractNodeIterator end, Quaternion& out,
                                       int maxEntries) {
    // The order of this array sets the script order, w first, so 1 0 0 0 is the identity rotation.
    float* components[] = {&out.w, &out.x, &out.y, &out.z};
    return script_translator::readFloats(first, end, components, 4, maxEntries);
}

// The compiler and keyword are not used, which is why the read functions can pass null and an
// empty string. The property itself must not be null.
bool PUScriptTranslator::passValidateProperty(PUScriptCompiler*, PUPropertyAbstractNode* property,
                                              const std::string&, PUValueType kind) {
    const auto& values = property->values;
    const std::size_t n = values.size();
    if (n == 0) {
        return false;
    }
    // These locals only receive the trial conversions; the caller converts again to get the value.
    float f;
    int i;
    unsigned u;
    Vec2 v2;
    Vec3 v3;
    Vec4 v4;
    Quaternion q;
    switch (kind) {
    case PUValueType::Real: return n == 1 && getFloat(values[0].get(), f);
    // An atom with any text passes, and getBoolean then reads everything except "true" as false.
    case PUValueType::Bool: return n == 1 && values[0]->type == PUAbstractNodeType::Atom;
    case PUValueType::UInt: return n == 1 && getUInt(values[0].get(), u);
    case PUValueType::Int: return n == 1 && getInt(values[0].get(), i);
    case PUValueType::String: return n == 1;
    // The two conditions together demand exactly two values: three fail the count, and one fails
    // in getVector2. The other vector kinds and the quaternion work the same way.
    case PUValueType::Vector2: return n <= 2 && getVector2(values.begin(), values.end(), v2, 2);
    case PUValueType::Vector3: return n <= 3 && getVector3(values.begin(), values.end(), v3, 3);
    case PUValueType::Vector4: return n <= 4 && getVector4(values.begin(), values.end(), v4, 4);
    // Only the count is checked here; whether the values are numbers shows when readColour
    // converts them.
    case PUValueType::Colour: return n == 3 || n == 4;
    case PUValueType::Quaternion: return n <= 4 && getQuaternion(values.begin(), values.end(), q, 4);
    }
    return true;
}

bool PUScriptTranslator::passValidateHasValues(PUScriptCompiler*, PUPropertyAbstractNode* property) {
    return !property->values.empty();
}

// Sets an upper limit only, so a property without values passes; passValidateHasValues covers that
// case.
bool PUScriptTranslator::passValidateValueCount(PUScriptCompiler*, PUPropertyAbstractNode* property,
                                                const std::string&, std::size_t count) {
    return property->values.size() <= count;
}

bool PUScriptTranslator::passValidateValueCountRange(PUScriptCompiler*, PUPropertyAbstractNode* property,
                                                     const std::string&, std::size_t min, std::size_t max) {
    return property->values.size() >= min && property->values.size() <= max;
}

void PUScriptTranslator::processNode(PUScriptCompiler* compiler, PUAbstractNode* node) {
    PUObjectAbstractNode* object = asObject(node);
    // Abstract objects are skipped without a log line. The null test also protects the log call
    // below, which reads the node's file and line.
    if (!object || object->abstract) {
        return;
    }
    if (PUScriptTranslator* translator = PUTranslateManager::getInstance()->getTranslator(node)) {
        node->context = nullptr;  // nothing left from an earlier translation of a cached tree
        translator->translate(compiler, node);
    } else {
        log("%s:%u: object '%s' is not expected here and is ignored", node->file.c_str(), node->line,
            object->cls.c_str());
    }
}

void PUScriptTranslator::reportUnexpectedValue(PUScriptCompiler*, PUAbstractNode* node) {
    log("%s:%u: stray value '%s' ignored", node->file.c_str(), node->line, node->getValue().c_str());
}

void PUScriptTranslator::reportUnhandledProperty(PUScriptCompiler*, PUAbstractNode* node) {
    log("%s:%u: property '%s' ignored (unknown keyword or wrong values)", node->file.c_str(), node->line,
        node->getValue().c_str());
}

void PUScriptTranslator::reportUnknownType(PUAbstractNode* node, const std::string& typeName) {
    log("%s:%u: %s type '%s' is unknown; the block is ignored", node->file.c_str(), node->line,
        node->getValue().c_str(), typeName.c_str());
}

PUPropertyAbstractNode* PUScriptTranslator::asProperty(PUAbstractNode* node) {
    return node && node->type == PUAbstractNodeType::Property ? static_cast<PUPropertyAbstractNode*>(node) : nullptr;
}

PUObjectAbstractNode* PUScriptTranslator::asObject(PUAbstractNode* node) {
    return node && node->type == PUAbstractNodeType::Object ? static_cast<PUObjectAbstractNode*>(node) : nullptr;
}

// Compares whole words with case taken into account. The node must not be null; an empty list
// gives false.
bool PUScriptTranslator::isOneOf(const PUAbstractNode* node, std::initializer_list<const char*> words) {
    for (const char* word : words) {
        if (node->getValue() == word) {
            return true;
        }
    }
    return false;
}

bool PUScriptTranslator::readReal(PUPropertyAbstractNode* property, float& out) {
    // Validation has to come first: it guarantees exactly one value, so values[0] exists. On
    // failure out is left as it was.
    return passValidateProperty(nullptr, property, "", PUValueType::Real) && getFloat(property->values[0].get(), out);
}
bool PUScriptTranslator::readUInt(PUPropertyAbstractNode* property, unsigned& out) {
    return passValidateProperty(nullptr, property, "", PUValueType::UInt) && getUInt(property->values[0].get(), out);
}
bool PUScriptTranslator::readBool(PUPropertyAbstractNode* property, bool& out) {
    return passValidateProperty(nullptr, property, "", PUValueType::Bool) &&
           getBoolean(property->values[0].get(), out);
}
bool PUScriptTranslator::readString(PUPropertyAbstractNode* property, std::string& out) {
    return passValidateProperty(nullptr, property, "", PUValueType::String) &&
           getString(property->values[0].get(), out);
}
// Reads into a local and copies only on success, so a failed read leaves out untouched.
bool PUScriptTranslator::readVector2(PUPropertyAbstractNode* property, Vec2& out) {
    Vec2 value;
    if (!passValidateProperty(nullptr, property, "", PUValueType::Vector2) ||
        !getVector2(property->values.begin(), property->values.end(), value)) {
        return false;
    }
    out = value;
    return true;
}
bool PUScriptTranslator::readVector3(PUPropertyAbstractNode* property, Vec3& out) {
    Vec3 value;
    if (!passValidateProperty(nullptr, property, "", PUValueType::Vector3) ||
        !getVector3(property->values.begin(), property->values.end(), value)) {
        return false;
    }
    out = value;
    return true;
}
bool PUScriptTranslator::readQuaternion(PUPropertyAbstractNode* property, Quaternion& out) {
    Quaternion value;
    if (!passValidateProperty(nullptr, property, "", PUValueType::Quaternion) ||
        !getQuaternion(property->values.begin(), property->values.end(), value)) {
        return false;
    }
    out = value;
    return true;
}
// The local matters most here, since validation has not looked at the values: 1 0.5 x passes the
// count, fills two components and then fails, and out keeps its old colour. Passing the value
// count as maxEntries lets three numbers suffice, where the default of four would reject them. For
// example, 1 0.5 0 gives (1, 0.5, 0, 0).
bool PUScriptTranslator::readColour(PUPropertyAbstractNode* property, Vec4& out) {
    Vec4 value(0, 0, 0, 0);
    if (!passValidateProperty(nullptr, property, "", PUValueType::Colour) ||
        !getVector4(property->values.begin(), property->values.end(), value,
                    static_cast<int>(property->values.size()))) {
        return false;
    }
    out = value;
    return true;
}

PUDynamicAttribute* PUScriptTranslator::readFixedAttribute(PUPropertyAbstractNode* property) {
    float value;
    return readReal(property, value) ? new PUDynamicAttributeFixed(value) : nullptr;
}

// Runs the attribute translator directly instead of asking the translate manager, and picks up its
// result from the object's context. The object must not be null.
PUDynamicAttribute* PUScriptTranslator::translateAttribute(PUScriptCompiler* compiler, PUAbstractNode* object) {
    PUDynamicAttributeTranslator translator;
    translator.translate(compiler, object);
    // A context that is empty or holds something other than an attribute gives null.
    auto* attribute = dynamic_cast<PUDynamicAttribute*>(object->context);
    // The caller owns the attribute from here on, so the node must not keep a pointer that could
    // outlive it.
    object->context = nullptr;
    return attribute;
}

}  // namespace engine
