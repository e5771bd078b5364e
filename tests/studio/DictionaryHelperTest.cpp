/*
 * Checks how the helper reads rapidjson values when members are absent, null or of another kind.
 * SetUp parses one small document holding a member of each needed kind, and both tests read it
 * through the shared helper instance. The first covers members of an object, the second array
 * elements and nested objects. A default that differs from the stored value shows which of the two
 * came back.
 */
#include <gtest/gtest.h>

#include "studio/DictionaryHelper.h"

namespace engine::studio::test {
namespace {

class DictionaryHelperTest : public ::testing::Test {
protected:
    // Parsed from text, as layout and data files are.
    void SetUp() override
    {
        document.Parse(R"({"i": 7, "f": 2.5, "t": true, "one": 1, "text": "true", "s": "hi",
                           "nothing": null, "list": [1.5, "x", null], "sub": {"k": 3}})");
        // A fatal failure in SetUp keeps the test body from running, so no accessor is called on a
        // document that failed to parse.
        ASSERT_FALSE(document.HasParseError());
    }

    rapidjson::Document document;
    DictionaryHelper& json = *DictionaryHelper::getInstance();
};

TEST_F(DictionaryHelperTest, values_come_from_present_members_of_the_right_kind_else_the_default)
{
    EXPECT_EQ(json.getIntValue(document, "i", -1), 7);
    EXPECT_EQ(json.getIntValue(document, "f", -1), -1);  // fractional: the default
    EXPECT_EQ(json.getIntValue(document, "nothing", -1), -1);
    EXPECT_FLOAT_EQ(json.getFloatValue(document, "i", -1), 7.0f);
    EXPECT_FLOAT_EQ(json.getFloatValue(document, "missing", -1), -1.0f);
    EXPECT_TRUE(json.getBooleanValue(document, "t", false));
    // No conversion takes place: neither the number 1 nor the text "true" counts as a boolean, so
    // the opposite default comes back.
    EXPECT_FALSE(json.getBooleanValue(document, "one", true));
    EXPECT_FALSE(json.getBooleanValue(document, "text", true));
    EXPECT_TRUE(json.getBooleanValue(document, "nothing", true));
    EXPECT_STREQ(json.getStringValue(document, "s", "d"), "hi");
    EXPECT_STREQ(json.getStringValue(document, "i", "d"), "d");
    // The null element counts too, which makes three.
    EXPECT_EQ(json.getArrayCount(document, "list", -1), 3);
    EXPECT_EQ(json.getArrayCount(document, "s", -1), -1);
    EXPECT_TRUE(json.checkObjectExists(document, "nothing"));
    EXPECT_FALSE(json.checkObjectExists(document, "missing"));
}

TEST_F(DictionaryHelperTest, element_accessors_check_their_index_and_missing_objects_read_as_null)
{
    EXPECT_FLOAT_EQ(json.getFloatValueFromArray(document, "list", 0, -1), 1.5f);
    EXPECT_STREQ(json.getStringValueFromArray(document, "list", 1, "d"), "x");
    EXPECT_FLOAT_EQ(json.getFloatValueFromArray(document, "list", 2, -1), -1.0f);
    // The list has three elements, so 3 is the first index past its end.
    for (int index : {-1, 3, 1000}) {
        EXPECT_TRUE(json.getDictionaryFromArray(document, "list", index).IsNull()) << index;
        EXPECT_FLOAT_EQ(json.getFloatValueFromArray(document, "list", index, -1), -1.0f) << index;
        EXPECT_FALSE(json.checkArrayElementExists(document["list"], index)) << index;
    }
    const rapidjson::Value& missing = json.getSubDictionary(document, "absent");
    EXPECT_FALSE(json.checkValueNotNull(missing));
    // A missing object can be passed straight on to another accessor, which then gives its
    // default.
    EXPECT_EQ(json.getIntValue(missing, "k", 9), 9);
    EXPECT_EQ(json.getIntValue(json.getSubDictionary(document, "sub"), "k", 9), 3);
}

}  // namespace
}  // namespace engine::studio::test
