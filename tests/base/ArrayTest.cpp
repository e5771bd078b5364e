/*
 * Checks how an object array shares ownership with the reference counts of what it holds, and how
 * cloning treats its contents. Arrays from the factory calls belong to the current autorelease
 * pool, while the plain objects are made with new and must be released by the test. A count
 * therefore adds the test's own reference to one for each array slot holding the object.
 */
#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "base/__Array.h"
#include "base/__Integer.h"
#include "base/__String.h"

namespace engine {
namespace {

// Derives from Ref alone, which gives clone no way to copy it.
class ArrayTestPlainObject : public Ref {};

class ArrayTest : public ::testing::Test {
protected:
    // Destroys the pooled arrays and strings of one test before the next begins.
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_F(ArrayTest, holds_a_reference_to_each_object_it_stores)
{
    __Array* array = __Array::createWithCapacity(1);
    auto* object = new ArrayTestPlainObject();
    array->addObject(object);
    array->addObject(object);
    // One reference from new plus one per slot: duplicates are kept and counted separately. The
    // second add also grows the capacity from 1 to 2.
    EXPECT_EQ(object->getReferenceCount(), 3u);
    EXPECT_EQ(array->count(), 2);
    EXPECT_EQ(array->capacity(), 2);

    __Array* other = __Array::create();
    other->addObjectsFromArray(array);
    other->addObjectsFromArray(nullptr);
    EXPECT_EQ(object->getReferenceCount(), 5u);

    array->removeObject(object);
    // Removal drops a single occurrence: one slot here, two in the other array and our own
    // reference make 4.
    EXPECT_EQ(object->getReferenceCount(), 4u);
    PoolManager::getInstance()->getCurrentPool()->clear();  // both arrays die
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->release();
}

TEST_F(ArrayTest, removing_an_absent_object_changes_nothing)
{
    __Array* array = __Array::create();
    auto* held = new ArrayTestPlainObject();
    auto* absent = new ArrayTestPlainObject();
    array->addObject(held);
    array->removeObject(absent);
    EXPECT_EQ(array->count(), 1);
    EXPECT_EQ(absent->getReferenceCount(), 1u);
    EXPECT_EQ(held->getReferenceCount(), 2u);
    EXPECT_EQ(array->getObjectAtIndex(5), nullptr);
    EXPECT_EQ(array->getLastObject(), held);
    held->release();
    absent->release();
}

TEST_F(ArrayTest, clone_copies_only_the_clonable_objects)
{
    __Array* array = __Array::create();
    auto* plain = new ArrayTestPlainObject();
    array->addObject(__String::create("text"));
    array->addObject(plain);
    array->addObject(__Integer::create(7));

    __Array* copy = array->clone();
    // The plain object is skipped and leaves no gap, so the integer moves from index 2 to index 1.
    ASSERT_EQ(copy->count(), 2);
    auto* text = dynamic_cast<__String*>(copy->getObjectAtIndex(0));
    auto* number = dynamic_cast<__Integer*>(copy->getObjectAtIndex(1));
    ASSERT_NE(text, nullptr);
    ASSERT_NE(number, nullptr);
    EXPECT_NE(text, array->getObjectAtIndex(0));
    EXPECT_STREQ(text->getCString(), "text");
    EXPECT_EQ(number->getValue(), 7);
    EXPECT_EQ(text->getReferenceCount(), 2u);  // the copy and the autorelease pool
    EXPECT_EQ(plain->getReferenceCount(), 2u);
    plain->release();
}

TEST_F(ArrayTest, clone_of_an_empty_array_is_empty)
{
    __Array* copy = __Array::create()->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->count(), 0);
    // Even an empty clone has room for one object.
    EXPECT_EQ(copy->capacity(), 1);
}

}  // namespace
}  // namespace engine
