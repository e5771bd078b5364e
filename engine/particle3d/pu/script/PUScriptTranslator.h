#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "math/Quaternion.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "math/Vec4.h"
#include "particle3d/pu/script/PUAbstractNode.h"

namespace engine {

class PUScriptCompiler;
class PUDynamicAttribute;

/// Value kinds known to property validation.
enum class PUValueType : std::uint32_t {
    Real = 0,
    Bool = 1,
    UInt = 2,
    Int = 3,
    String = 4,
    Vector2 = 5,
    Vector3 = 6,
    Vector4 = 7,
    Colour = 8,
    Quaternion = 9,
};

using PUAbstractNodeIterator = PUAbstractNodeList::const_iterator;

/// Base of every script translator: typed value readers, property validation and the dispatch of
/// nested objects to the translator of their class.
class PUScriptTranslator {
public:
    virtual ~PUScriptTranslator() = default;

    /// Builds the runtime objects of one object node; the base does nothing.
    virtual void translate(PUScriptCompiler* compiler, PUAbstractNode* node);
    /// Handles one property inside an object of this translator's type; true when handled.
    virtual bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node);
    /// Handles one nested object; true when handled.
    virtual bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node);
    /// True only for the translator of whole systems.
    virtual bool isSystemTranslator() const { return false; }

    /// Reads a float ("%f"); false when `node` is not an atom or holds no number.
    static bool getFloat(const PUAbstractNode* node, float& out);
    /// Reads a signed int ("%d"); false as for getFloat.
    static bool getInt(const PUAbstractNode* node, int& out);
    /// Reads an unsigned int ("%u", so "-1" wraps); false as for getFloat.
    static bool getUInt(const PUAbstractNode* node, unsigned& out);
    /// out = (text == "true"); false only when `node` is not an atom.
    static bool getBoolean(const PUAbstractNode* node, bool& out);
    /// out = the atom's text; false when `node` is not an atom.
    static bool getString(const PUAbstractNode* node, std::string& out);
    /// Reads up to `maxEntries` numbers into x, y; false at the first non-number or when too few.
    static bool getVector2(PUAbstractNodeIterator first, PUAbstractNodeIterator end, Vec2& out, int maxEntries = 2);
    /// As getVector2 for x, y, z.
    static bool getVector3(PUAbstractNodeIterator first, PUAbstractNodeIterator end, Vec3& out, int maxEntries = 3);
    /// As getVector2 for x, y, z, w (colours r, g, b, a).
    static bool getVector4(PUAbstractNodeIterator first, PUAbstractNodeIterator end, Vec4& out, int maxEntries = 4);
    /// As getVector2 for w, x, y, z in that order.
    static bool getQuaternion(PUAbstractNodeIterator first, PUAbstractNodeIterator end, Quaternion& out,
                              int maxEntries = 4);

    /// Whether the property's values suit `kind`.
    static bool passValidateProperty(PUScriptCompiler* compiler, PUPropertyAbstractNode* property,
                                     const std::string& keyword, PUValueType kind);
    /// Whether the property has at least one value.
    static bool passValidateHasValues(PUScriptCompiler* compiler, PUPropertyAbstractNode* property);
    /// Whether the property has at most `count` values.
    static bool passValidateValueCount(PUScriptCompiler* compiler, PUPropertyAbstractNode* property,
                                       const std::string& keyword, std::size_t count);
    /// Whether the number of values lies within [min, max].
    static bool passValidateValueCountRange(PUScriptCompiler* compiler, PUPropertyAbstractNode* property,
                                            const std::string& keyword, std::size_t min, std::size_t max);

    /// Runs the translator the translate manager picks for a non-abstract object node; other
    /// nodes and objects without a translator are ignored.
    static void processNode(PUScriptCompiler* compiler, PUAbstractNode* node);
    /// Logs one line (file and line) for a bare value found among an object's children.
    static void reportUnexpectedValue(PUScriptCompiler* compiler, PUAbstractNode* node);
    /// Logs one line (file and line) for a property nobody handled (unknown or wrong values).
    static void reportUnhandledProperty(PUScriptCompiler* compiler, PUAbstractNode* node);
    /// Logs one line (file and line) for an object whose type name has no translator.
    static void reportUnknownType(PUAbstractNode* node, const std::string& typeName);

    // Helpers shared by the typed translators: a property read as one kind, validated first.

    /// The node as a property, or null.
    static PUPropertyAbstractNode* asProperty(PUAbstractNode* node);
    /// The node as an object, or null.
    static PUObjectAbstractNode* asObject(PUAbstractNode* node);
    /// Whether the node's text is one of `words`.
    static bool isOneOf(const PUAbstractNode* node, std::initializer_list<const char*> words);
    /// The context of the node's parent when it is a T; null otherwise (or without parent).
    template <typename T>
    static T* parentContext(const PUAbstractNode* node) {
        return node && node->parent ? dynamic_cast<T*>(node->parent->context) : nullptr;
    }
    static bool readReal(PUPropertyAbstractNode* property, float& out);
    static bool readUInt(PUPropertyAbstractNode* property, unsigned& out);
    static bool readBool(PUPropertyAbstractNode* property, bool& out);
    static bool readString(PUPropertyAbstractNode* property, std::string& out);
    static bool readVector2(PUPropertyAbstractNode* property, Vec2& out);
    static bool readVector3(PUPropertyAbstractNode* property, Vec3& out);
    static bool readQuaternion(PUPropertyAbstractNode* property, Quaternion& out);
    /// A colour of three or four numbers into a vector starting at zero (three leave alpha 0).
    static bool readColour(PUPropertyAbstractNode* property, Vec4& out);
    /// A new fixed attribute holding the property's real value (owned by the caller), or null.
    static PUDynamicAttribute* readFixedAttribute(PUPropertyAbstractNode* property);
    /// Translates a nested attribute block; the new attribute (owned by the caller) or null.
    static PUDynamicAttribute* translateAttribute(PUScriptCompiler* compiler, PUAbstractNode* object);
};

}  // namespace engine
