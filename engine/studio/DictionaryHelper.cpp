#include "studio/DictionaryHelper.h"

#include <new>

namespace engine::studio {

namespace {
namespace label_dictionary {

const rapidjson::Value& sharedNull()
{
    static const rapidjson::Value null;
    return null;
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
    if (!root.IsObject() || key == nullptr) return nullptr;
    const auto member = root.FindMember(key);
    if (member == root.MemberEnd() || member->value.IsNull()) return nullptr;
    return &member->value;
}

int DictionaryHelper::getIntValue(const rapidjson::Value& root, const char* key, int defaultValue) const
{
    const rapidjson::Value* member = presentMember(root, key);
    return member && member->IsInt() ? member->GetInt() : defaultValue;
}

float DictionaryHelper::getFloatValue(const rapidjson::Value& root, const char* key, float defaultValue) const
{
    const rapidjson::Value* member = presentMember(root, key);
    return member && member->IsNumber() ? static_cast<float>(member->GetDouble()) : defaultValue;
}

bool DictionaryHelper::getBooleanValue(const rapidjson::Value& root, const char* key, bool defaultValue) const
{
    const rapidjson::Value* member = presentMember(root, key);
    return member ? member->IsTrue() : defaultValue;
}

const char* DictionaryHelper::getStringValue(const rapidjson::Value& root, const char* key,
                                             const char* defaultValue) const
{
    const rapidjson::Value* member = presentMember(root, key);
    return member && member->IsString() ? member->GetString() : defaultValue;
}

int DictionaryHelper::getArrayCount(const rapidjson::Value& root, const char* key, int defaultValue) const
{
    const rapidjson::Value* member = presentMember(root, key);
    return member && member->IsArray() ? static_cast<int>(member->Size()) : defaultValue;
}

bool DictionaryHelper::checkObjectExists(const rapidjson::Value& root, const char* key) const
{
    return root.IsObject() && key != nullptr && root.HasMember(key);
}

bool DictionaryHelper::checkArrayElementExists(const rapidjson::Value& root, int index) const
{
    return root.IsArray() && index >= 0 && static_cast<rapidjson::SizeType>(index) < root.Size();
}

const rapidjson::Value& DictionaryHelper::getSubDictionary(const rapidjson::Value& root, const char* key) const
{
    if (!checkObjectExists(root, key)) return sharedNull();
    return root[key];
}

const rapidjson::Value& DictionaryHelper::getSubDictionary(const rapidjson::Value& root, const char* key,
                                                           int index) const
{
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
    return element.IsNumber() ? static_cast<float>(element.GetDouble()) : defaultValue;
}

const char* DictionaryHelper::getStringValueFromArray(const rapidjson::Value& root, const char* key,
                                                      int index, const char* defaultValue) const
{
    const rapidjson::Value& element = getSubDictionary(root, key, index);
    return element.IsString() ? element.GetString() : defaultValue;
}

}  // namespace engine::studio
