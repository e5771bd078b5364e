#pragma once

#include <rapidjson/document.h>

namespace engine::studio {

/// Takes values out of parsed JSON documents for the studio readers: each accessor gives the
/// member's content, or the caller's default when the member is missing, null or of another
/// kind. Element accessors check their index and give the default (or a null value) outside.
class DictionaryHelper {
public:
    /// The single helper (it holds no state).
    static DictionaryHelper* getInstance();

    /// The member as a 32-bit integer; `defaultValue` when absent or not an integer.
    int getIntValue(const rapidjson::Value& root, const char* key, int defaultValue = 0) const;
    /// The member as a float (from any number); `defaultValue` when absent or not a number.
    float getFloatValue(const rapidjson::Value& root, const char* key, float defaultValue = 0.0f) const;
    /// True only for the literal true; `defaultValue` when absent.
    bool getBooleanValue(const rapidjson::Value& root, const char* key, bool defaultValue = false) const;
    /// The member's text (owned by the document); `defaultValue` when absent or not a text.
    const char* getStringValue(const rapidjson::Value& root, const char* key,
                               const char* defaultValue = nullptr) const;
    /// The member's element count; `defaultValue` when absent or not an array.
    int getArrayCount(const rapidjson::Value& root, const char* key, int defaultValue = 0) const;

    /// Whether `root` is an object with the key (a null member counts).
    bool checkObjectExists(const rapidjson::Value& root, const char* key) const;
    /// Whether `value` is not null.
    bool checkValueNotNull(const rapidjson::Value& value) const { return !value.IsNull(); }
    /// Whether `root` is an array and 0 <= index < its size.
    bool checkArrayElementExists(const rapidjson::Value& root, int index) const;

    /// The member itself; a shared null value when missing.
    const rapidjson::Value& getSubDictionary(const rapidjson::Value& root, const char* key) const;
    /// Element `index` of the array member `key`; a shared null value outside.
    const rapidjson::Value& getSubDictionary(const rapidjson::Value& root, const char* key, int index) const;
    /// The same element as getSubDictionary(root, key, index).
    const rapidjson::Value& getDictionaryFromArray(const rapidjson::Value& root, const char* key,
                                                   int index) const;
    /// Element `index` of the array value; a shared null value outside.
    const rapidjson::Value& getArrayElement(const rapidjson::Value& root, int index) const;
    /// Element `index` of the array member as a float; `defaultValue` when absent or not a number.
    float getFloatValueFromArray(const rapidjson::Value& root, const char* key, int index,
                                 float defaultValue = 0.0f) const;
    /// Element `index` of the array member as text; `defaultValue` when absent or not a text.
    const char* getStringValueFromArray(const rapidjson::Value& root, const char* key, int index,
                                        const char* defaultValue = nullptr) const;

private:
    /// The non-null member `key` of an object, or null.
    const rapidjson::Value* presentMember(const rapidjson::Value& root, const char* key) const;
};

}  // namespace engine::studio
