/*
 * Checks formatting, equality, cloning and visiting of the engine's string and integer objects.
 * The tests never release what the create functions return; the fixture clears the current
 * autorelease pool after each test instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "base/__Integer.h"
#include "base/__String.h"

namespace engine {
namespace {

// The overload that runs tells the kind of object visited; both overloads write to the same field,
// so each visit replaces the last result.
class StringTestVisitor : public DataVisitor {
public:
    void visit(const __String* text) override { seen = text->getString(); }
    void visit(const __Integer* number) override { seen = std::to_string(number->getValue()); }
    std::string seen;
};

class StringTest : public ::testing::Test {
protected:
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_F(StringTest, formats_like_printf)
{
    __String* text = __String::createWithFormat("%s-%03d-%.2f", "lvl", 7, 1.5);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->getCString(), "lvl-007-1.50");
}

TEST_F(StringTest, long_formatted_output_is_cut_to_the_buffer)
{
    std::string big(200000, 'x');
    __String* text = __String::createWithFormat("%s", big.c_str());
    ASSERT_NE(text, nullptr);
    // One byte of the buffer goes to the terminating zero, so 200,000 characters are cut to the
    // buffer size less one.
    EXPECT_EQ(text->length(), __String::kFormatBufferSize - 1);
}

TEST_F(StringTest, equality_needs_a_string_object_with_the_same_bytes)
{
    __String* text = __String::create("abc");
    EXPECT_TRUE(text->isEqual(__String::create("abc")));
    EXPECT_FALSE(text->isEqual(__String::create("abd")));
    // An object of another kind and a null pointer both compare unequal.
    EXPECT_FALSE(text->isEqual(__Integer::create(1)));
    EXPECT_FALSE(text->isEqual(nullptr));
    EXPECT_TRUE(text->isEqual(text->clone()));
    EXPECT_NE(text->clone(), text);
}

TEST_F(StringTest, integer_clones_its_value_and_objects_visit_by_kind)
{
    __Integer* number = __Integer::create(-5);
    __Integer* copy = number->clone();
    EXPECT_NE(copy, number);
    EXPECT_EQ(copy->getValue(), -5);

    StringTestVisitor visitor;
    number->acceptVisitor(visitor);
    EXPECT_EQ(visitor.seen, "-5");
    __String::create("hi")->acceptVisitor(visitor);
    EXPECT_EQ(visitor.seen, "hi");
}

}  // namespace
}  // namespace engine
