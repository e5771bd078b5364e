/*
 * Reads typed values from parsed JSON without tripping RapidJSON's assertions on a wrong kind or
 * missing key. The scalar getters go through presentMember and then checkedValue, which reports a
 * wrong kind to JsonReadScope. The element getters chain getSubDictionary and getArrayElement,
 * passing a shared null value along when a step fails, and report nothing. Returned references and
 * texts normally point into the caller's document and last only as long as it does.
 */
#include "studio/DictionaryHelper.h"

#include <new>

#include "studio/JsonReadScope.h"

namespace engine::studio {

namespace {
namespace label_dictionary {

const rapidjson::Value& sharedNull()
{
    // Being static, it can be returned by reference after a failed lookup; a default-constructed
    // Value is null.
    static const rapidjson::Value null;
    return null;
}

/// `value` when the member's kind is right; otherwise the default, reported to the file's scope.
template <typename T>
T checkedValue(bool rightKind, const char* key, T value, T defaultValue)
{
    // `value` is computed before this test, so callers must guard their Get calls themselves.
    if (rightKind) return value;
    JsonReadScope::reportWrongType(key);
    return defaultValue;
}

}  // namespace label_dictionary
}  // namespace

using namespace label_dictionary;

DictionaryHelper* DictionaryHelper::getInstance()
{
    static DictionaryHelper* instance = new (std::nothrow) DictionaryHelper();
    return instance;
}

const rapidjson::Value* DictionaryHelper::presentMember(const rapidjson::Value& root, const char* key) const
{
    // FindMember asserts on anything but an object, so the kind is tested first.
    if (!root.IsObject() || key == nullptr) return nullptr;
    const auto member = root.FindMember(key);
    // An explicit null counts as absent and yields the default without a report.
    if (member == root.MemberEnd() || member->value.IsNull()) return nullptr;
    return &member->value;
}

int DictionaryHelper::getIntValue(const rapidjson::Value& root, const char* key, int defaultValue) const
{
    const rapidjson::Value* member = presentMember(root, key);
    if (member == nullptr) return defaultValue;
    // 2.0 and 3000000000 both fail IsInt, so they are reported and replaced by the default.
    return checkedValue(member->IsInt(), key, member->IsInt() ? member->GetInt() : 0, defaultValue);
}

float DictionaryHelper::getFloatValue(const rapidjson::Value& root, const char* key, float defaultValue) const
{
    const rapidjson::Value* member = presentMember(root, key);
    if (member == nullptr) return defaultValue;
    const bool number = member->IsNumber();
    return checkedValue(number, key, number ? static_cast<float>(member->GetDouble()) : 0.0f, defaultValue);
}

bool DictionaryHelper::getBooleanValue(const rapidjson::Value& root, const char* key, bool defaultValue) const
{
    const rapidjson::Value* member = presentMember(root, key);
    // The caller's default serves only an absent or null member: with a default of true, the text
    // "true" still gives false.
    if (member == nullptr) return defaultValue;
    // Any other kind reads as false, as before, but is still reported.
    return checkedValue(member->IsBool(), key, member->IsTrue(), false);
}

const char* DictionaryHelper::getStringValue(const rapidjson::Value& root, const char* key,
                                             const char* defaultValue) const
{
    const rapidjson::Value* member = presentMember(root, key);
    if (member == nullptr) return defaultValue;
    const bool text = member->IsString();
    return checkedValue(text, key, text ? member->GetString() : nullptr, defaultValue);
}

int DictionaryHelper::getArrayCount(const rapidjson::Value& root, const char* key, int defaultValue) const
{
    const rapidjson::Value* member = presentMember(root, key);
    if (member == nullptr) return defaultValue;
    const bool array = member->IsArray();
    return checkedValue(array, key, array ? static_cast<int>(member->Size()) : 0, defaultValue);
}

bool DictionaryHelper::checkObjectExists(const rapidjson::Value& root, const char* key) const
{
    // Unlike presentMember, this accepts a null member: for {"a": null} it returns true, while
    // getIntValue gives its default.
    return root.IsObject() && key != nullptr && root.HasMember(key);
}

bool DictionaryHelper::checkArrayElementExists(const rapidjson::Value& root, int index) const
{
    // An array of 3 accepts indexes 0 to 2.
    return root.IsArray() && index >= 0 && static_cast<rapidjson::SizeType>(index) < root.Size();
}

const rapidjson::Value& DictionaryHelper::getSubDictionary(const rapidjson::Value& root, const char* key) const
{
    // The check must precede root[key], which asserts when the key is missing.
    if (!checkObjectExists(root, key)) return sharedNull();
    return root[key];
}

const rapidjson::Value& DictionaryHelper::getSubDictionary(const rapidjson::Value& root, const char* key,
                                                           int index) const
{
    // A missing key needs no test here: the shared null is not an array, so getArrayElement
    // returns the shared null again.
    return getArrayElement(getSubDictionary(root, key), index);
}

const rapidjson::Value& DictionaryHelper::getDictionaryFromArray(const rapidjson::Value& root,
                                                                 const char* key, int index) const
{
    return getSubDictionary(root, key, index);
}

const rapidjson::Value& DictionaryHelper::getArrayElement(const rapidjson::Value& root, int index) const
{
    if (!checkArrayElementExists(root, index)) return sharedNull();
    return root[static_cast<rapidjson::SizeType>(index)];
}

float DictionaryHelper::getFloatValueFromArray(const rapidjson::Value& root, const char* key, int index,
                                               float defaultValue) const
{
    const rapidjson::Value& element = getSubDictionary(root, key, index);
    // For [1, "x"], index 0 gives 1.0f, while indexes 1 and 2 both give the default, unreported.
    return element.IsNumber() ? static_cast<float>(element.GetDouble()) : defaultValue;
}

const char* DictionaryHelper::getStringValueFromArray(const rapidjson::Value& root, const char* key,
                                                      int index, const char* defaultValue) const
{
    const rapidjson::Value& element = getSubDictionary(root, key, index);
    // The text is not copied, so it must not be used after the document is destroyed or changed.
    return element.IsString() ? element.GetString() : defaultValue;
}

}  // namespace engine::studio
