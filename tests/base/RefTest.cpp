/*
 * Checks reference counting together with autorelease pools. Objects start with one reference,
 * autorelease() hands one to the current pool, and clearing or destroying that pool releases it. A
 * global counter of CountedRef destructions, reset before each test, shows when objects really
 * die.
 */
#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "base/Ref.h"

namespace engine {
namespace {

int g_refTestDeleted = 0;

class CountedRef : public Ref {
public:
    bool init() { return true; }
    ~CountedRef() override { ++g_refTestDeleted; }
};

class RefTest : public ::testing::Test {
protected:
    void SetUp() override { g_refTestDeleted = 0; }
    AutoreleasePool* pool() { return PoolManager::getInstance()->getCurrentPool(); }
};

TEST_F(RefTest, fresh_object_has_one_reference_and_increasing_ids)
{
    auto* a = new CountedRef();
    auto* b = new CountedRef();
    EXPECT_EQ(a->getReferenceCount(), 1u);
    // Ids are handed out one by one, so b, created right after a, gets the next one.
    EXPECT_EQ(b->getObjectId(), a->getObjectId() + 1);
    a->release();
    b->release();
    EXPECT_EQ(g_refTestDeleted, 2);
}

TEST_F(RefTest, unretained_created_object_dies_at_clear_and_retained_one_survives)
{
    CountedRef* loose = createAutoreleased<CountedRef>();
    CountedRef* kept = createAutoreleased<CountedRef>();
    // Raises the count to 2, so the clear takes it to 1 rather than deleting the object.
    kept->retain();
    pool()->clear();
    EXPECT_EQ(g_refTestDeleted, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    (void)loose;
    kept->release();
}

TEST_F(RefTest, autoreleasing_twice_releases_twice)
{
    auto* object = new CountedRef();
    object->retain();
    object->autorelease();
    // The pool holds the object twice and releases it once per entry, which uses up both
    // references.
    object->autorelease();
    pool()->clear();
    EXPECT_EQ(g_refTestDeleted, 1);
}

class AutoreleasingInDestructor : public Ref {
public:
    explicit AutoreleasingInDestructor(Ref* other) : _other(other) {}
    // Adds to the pool from inside a release, that is, while the pool may be in the middle of
    // clearing.
    ~AutoreleasingInDestructor() override { _other->autorelease(); }

private:
    Ref* _other;
};

TEST_F(RefTest, object_autoreleased_during_clear_waits_for_next_clear)
{
    auto* victim = new CountedRef();
    (new AutoreleasingInDestructor(victim))->autorelease();
    pool()->clear();
    // The first clear deletes only the outer object, whose destructor puts victim into the pool
    // for the next round.
    EXPECT_EQ(g_refTestDeleted, 0);
    EXPECT_TRUE(pool()->contains(victim));
    pool()->clear();
    EXPECT_EQ(g_refTestDeleted, 1);
}

TEST_F(RefTest, a_destroyed_pool_also_releases_what_destructors_autorelease_while_it_clears)
{
    auto* victim = new CountedRef();
    {
        // Becomes the current pool on construction, so the autorelease below goes into it.
        AutoreleasePool inner("inner");
        (new AutoreleasingInDestructor(victim))->autorelease();
    }
    // No later clear will come for a pool that is going away, so its destructor must also release
    // the late arrival.
    EXPECT_EQ(g_refTestDeleted, 1);
    EXPECT_FALSE(PoolManager::getInstance()->isObjectInPools(victim));
}

TEST_F(RefTest, destroying_the_pool_manager_releases_pending_objects_and_a_new_one_starts_empty)
{
    auto* victim = new CountedRef();
    (new AutoreleasingInDestructor(victim))->autorelease();
    createAutoreleased<CountedRef>();
    PoolManager::destroyInstance();
    // The loose object and victim, which was autoreleased only during the teardown.
    EXPECT_EQ(g_refTestDeleted, 2);

    // Asking for the current pool creates the manager again.
    AutoreleasePool* fresh = pool();
    EXPECT_EQ(fresh->getName(), "engine autorelease pool");
    EXPECT_EQ(fresh->size(), 0u);
}

TEST_F(RefTest, nested_pool_takes_autoreleases_until_destroyed)
{
    AutoreleasePool* outer = pool();
    auto* object = new CountedRef();
    {
        AutoreleasePool inner("inner");
        EXPECT_EQ(PoolManager::getInstance()->getCurrentPool(), &inner);
        object->autorelease();
        EXPECT_FALSE(outer->contains(object));
    }
    EXPECT_EQ(g_refTestDeleted, 1);
    // The end of the inner pool makes the outer one current again.
    EXPECT_EQ(pool(), outer);
}

}  // namespace
}  // namespace engine
